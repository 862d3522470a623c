#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace tavrel {

// The configuration dialog: the map page type and the interface language,
// each with an Apply button that stores it at once and announces it; OK
// applies both and closes, Cancel closes without writing anything more. It
// works on AppSettings::Instance(), whose language its own texts follow.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // The map type the last map Apply chose (OK applies the map too); the
    // main window takes it once the dialog has returned OK.
    int MapChoice() const { return m_mapChoice; }

    // OK: applies the map, then the language, then closes.
    void accept() override;

signals:
    // The map type stored, always 0: the list offers one map page.
    void mapTypeApplied(int mapType);
    // The language position chosen (a row of the language table, or
    // kEnglishLanguageIndex), or -1 when the list's text names no language,
    // in which case nothing was stored.
    void languageApplied(int index);

private:
    void OnApplyMap();
    void OnApplyLanguage();
    void ApplyDialogTexts();
    // The stored map type's entry, or the first when the list has no such
    // entry.
    void SelectMapType(int mapType);

    QGroupBox* m_mapGroup;
    QComboBox* m_mapCombo;
    QPushButton* m_mapApplyButton;
    QGroupBox* m_languageGroup;
    QComboBox* m_languageCombo;
    QPushButton* m_languageApplyButton;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    int m_mapChoice = 0;
};

}  // namespace tavrel
