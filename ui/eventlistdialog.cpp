/*
 * Builds a non-modal window over a RunEventModel: a preset chooser, a statistics line, a note, the
 * event list and an evidence button. The dialog starts in the reading state. ShowStatistics ends
 * that state and ShowReading returns to it, and m_reading decides which note ReloadTexts restores
 * after a language change. Each model reset refits the columns and disables the evidence button
 * until a row becomes current again. User actions leave the dialog only as signals that carry a
 * preset index or a model row.
 */
#include "eventlistdialog.h"

#include <iterator>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "doubleclickstyle.h"
#include "harsheventdetector.h"
#include "languagetable.h"
#include "runeventmodel.h"

namespace tavrel {

EventListDialog::EventListDialog(RunEventModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("eventList"));
    setModal(false);
    m_presetLabel = new QLabel(this);
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("eventPreset"));
    m_presetLabel->setBuddy(m_preset);
    // One empty item per preset, so combo row i stands for kHarshEventPresets[i]; ReloadTexts
    // fills in the names.
    for (std::size_t i = 0; i < kHarshEventPresets.size(); ++i) {
        m_preset->addItem(QString());
    }
    // QComboBox::activated fires only on a user's choice, so ShowPreset setting the index does not
    // emit presetChosen back to the caller.
    connect(m_preset, &QComboBox::activated, this, &EventListDialog::presetChosen);
    m_statistics = new QLabel(this);
    m_statistics->setObjectName(QStringLiteral("runStatistics"));
    m_statistics->setWordWrap(true);
    m_statistics->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note = new QLabel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("events"));
    // The style is parented to the list and goes away with it; it makes activation need a double
    // click or Enter.
    m_list->setStyle(new DoubleClickStyle(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setModel(&m_model);
    connect(m_list, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit eventChosen(index.row()); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &EventListDialog::FitColumns);
    m_evidence = new QPushButton(this);
    m_evidence->setObjectName(QStringLiteral("evidencePackage"));
    m_evidence->setEnabled(false);
    // The evidence button is enabled only while some row is current.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_evidence->setEnabled(current.isValid()); });
    // A reset removes the rows the current index pointed at, so the button goes back to disabled.
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { m_evidence->setEnabled(false); });
    connect(m_evidence, &QPushButton::clicked, this, [this] {
        if (const QModelIndex current = m_list->currentIndex(); current.isValid()) {
            emit evidenceAsked(current.row());
        }
    });

    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(m_presetLabel);
    presetRow->addWidget(m_preset);
    presetRow->addStretch(1);
    presetRow->addWidget(m_evidence);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presetRow);
    layout->addWidget(m_statistics);
    layout->addWidget(m_note);
    layout->addWidget(m_list, 1);
    resize(760, 320);
    ReloadTexts();
    ShowReading();
}

void EventListDialog::ShowReading() {
    m_reading = true;
    m_statistics->clear();
    m_note->setText(LoadUiString(StringId::EventsBeingFound));
    m_note->show();
}

void EventListDialog::ShowStatistics(const QString& statistics) {
    m_reading = false;
    m_statistics->setText(statistics);
    m_note->setText(LoadUiString(StringId::NoEvents));
    // The "no events" note stays visible only when the model holds no rows at the moment the
    // statistics arrive.
    m_note->setVisible(m_model.rowCount() == 0);
}

void EventListDialog::ShowPreset(int preset) {
    m_preset->setCurrentIndex(preset);
}

void EventListDialog::ReloadTexts() {
    setWindowTitle(LoadUiString(StringId::EventsItem));
    m_presetLabel->setText(LoadUiString(StringId::EventPresetLabel));
    m_evidence->setText(LoadUiString(StringId::EvidencePackageItem));
    constexpr StringId kNames[] = {StringId::CarPreset, StringId::VanPreset, StringId::TruckPreset};
    // Keeps the name table the same length as the preset table, so a preset added without a name
    // fails to compile.
    static_assert(std::size(kNames) == kHarshEventPresets.size());
    for (int i = 0; i < m_preset->count(); ++i) {
        m_preset->setItemText(i, LoadUiString(kNames[i]));
    }
    // Chosen by m_reading, so a language change during reading keeps the "being found" text; the
    // note's visibility is left as it was.
    m_note->setText(LoadUiString(m_reading ? StringId::EventsBeingFound : StringId::NoEvents));
    FitColumns();
}

void EventListDialog::FitColumns() {
    for (int column = 0; column < m_model.columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
    }
}

}  // namespace tavrel
