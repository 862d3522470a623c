#include "settingsdialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>

#include "appsettings.h"
#include "languagetable.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// The layout is kept in dialog units, which follow the dialog's font: a unit
// across is a quarter of its average character width, a unit down an eighth of
// its height. So texts in a larger desktop font still fit their controls.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        // The average over the Latin letters, rounded, as Windows measures
        // the dialog font.
        const int letters =
            metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
        m_charWidth = (letters / 26 + 1) / 2;
        m_charHeight = metrics.height();
    }

    // Each edge is converted on its own, so that neighbours stay apart by
    // the same pixels wherever they lie.
    QRect ToPixels(int x, int y, int width, int height) const {
        const QPoint topLeft(Across(x), Down(y));
        const QPoint bottomRight(Across(x + width), Down(y + height));
        return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    }

private:
    // Rounded to the nearest pixel.
    int Across(int units) const { return (units * m_charWidth + 2) / 4; }
    int Down(int units) const { return (units * m_charHeight + 4) / 8; }

    int m_charWidth = 0;
    int m_charHeight = 0;
};

// The combo boxes accept typed text: the position is the entry the text
// names exactly, -1 for a text that names none.
int SelectedPosition(const QComboBox& combo) {
    return combo.findText(combo.currentText());
}

QComboBox* MakeComboBox(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Enter in the edit field must not add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QPushButton* MakeButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent),
      m_mapGroup(new QGroupBox(this)),
      m_mapCombo(MakeComboBox(m_mapGroup, u"mapCombo"_s)),
      m_mapApplyButton(MakeButton(m_mapGroup, u"mapApplyButton"_s)),
      m_languageGroup(new QGroupBox(this)),
      m_languageCombo(MakeComboBox(m_languageGroup, u"languageCombo"_s)),
      m_languageApplyButton(MakeButton(m_languageGroup, u"languageApplyButton"_s)),
      m_okButton(MakeButton(this, u"okButton"_s)),
      m_cancelButton(MakeButton(this, u"cancelButton"_s)) {
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(0, 0, 357, 116).size());
    // Each list lies in its group, whose title screen readers then read as
    // the list's label (on Linux a list's name is the entry it shows). The
    // places are the dialog's, moved into the group's.
    m_mapGroup->setGeometry(units.ToPixels(6, 3, 101, 83));
    const QPoint inMapGroup = -m_mapGroup->pos();
    m_mapCombo->setGeometry(units.ToPixels(22, 23, 74, 17).translated(inMapGroup));
    m_mapApplyButton->setGeometry(units.ToPixels(29, 55, 50, 14).translated(inMapGroup));
    m_languageGroup->setGeometry(units.ToPixels(117, 3, 101, 83));
    const QPoint inLanguageGroup = -m_languageGroup->pos();
    m_languageCombo->setGeometry(units.ToPixels(135, 23, 66, 16).translated(inLanguageGroup));
    m_languageApplyButton->setGeometry(units.ToPixels(143, 55, 50, 14).translated(inLanguageGroup));
    m_okButton->setGeometry(units.ToPixels(245, 95, 50, 14));
    m_cancelButton->setGeometry(units.ToPixels(300, 95, 50, 14));
    m_okButton->setDefault(true);

    connect(m_mapApplyButton, &QPushButton::clicked, this, &SettingsDialog::OnApplyMap);
    connect(m_languageApplyButton, &QPushButton::clicked, this, &SettingsDialog::OnApplyLanguage);
    connect(m_okButton, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &SettingsDialog::reject);

    // The list's positions are the language indices AppSettings takes.
    for (int index = 0; index <= kEnglishLanguageIndex; ++index) {
        m_languageCombo->addItem(LanguageDisplayName(index));
    }
    m_mapCombo->addItem(LoadUiString(StringId::MapPageName));
    AppSettings& settings = AppSettings::Instance();
    m_languageCombo->setCurrentIndex(settings.LanguageIndex());
    ApplyDialogTexts();
    SelectMapType(settings.ReadMapType());
}

void SettingsDialog::accept() {
    OnApplyMap();
    const int language = SelectedPosition(*m_languageCombo);
    AppSettings& settings = AppSettings::Instance();
    settings.SetLanguage(language);
    ApplyDialogTexts();
    SelectMapType(settings.ReadMapType());
    emit languageApplied(language);
    QDialog::accept();
}

void SettingsDialog::OnApplyMap() {
    // The list offers the one map page, type 0, whatever is selected.
    m_mapChoice = 0;
    AppSettings::Instance().WriteMapType(m_mapChoice);
    emit mapTypeApplied(m_mapChoice);
}

void SettingsDialog::OnApplyLanguage() {
    const int language = SelectedPosition(*m_languageCombo);
    AppSettings::Instance().SetLanguage(language);
    ApplyDialogTexts();
    emit languageApplied(language);
}

void SettingsDialog::ApplyDialogTexts() {
    setWindowTitle(LoadUiString(StringId::ConfigCaption));
    m_okButton->setText(LoadUiString(StringId::Ok));
    m_cancelButton->setText(LoadUiString(StringId::Cancel));
    const QString apply = LoadUiString(StringId::Apply);
    m_languageApplyButton->setText(apply);
    m_mapApplyButton->setText(apply);
    m_mapGroup->setTitle(LoadUiString(StringId::SelectMap));
    m_languageGroup->setTitle(LoadUiString(StringId::SelectLanguage));
}

void SettingsDialog::SelectMapType(int mapType) {
    m_mapCombo->setCurrentIndex(mapType < m_mapCombo->count() ? mapType : 0);
}

}  // namespace tavrel
