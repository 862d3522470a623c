#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace tavrel {

class RunEventModel;

// The run's events and statistics in a window of their own beside the
// viewer: the main window has no room for a third list at its default size,
// and an assessor keeps this one open while watching. A double click or
// Enter on an event asks to jump there; a button asks for an evidence
// package around the event chosen.
class EventListDialog : public QDialog {
    Q_OBJECT

public:
    EventListDialog(RunEventModel& model, QWidget* parent);

    // The run is still being read.
    void ShowReading();
    // The run's statistics line; with no events, a line saying so below.
    void ShowStatistics(const QString& statistics);
    // The vehicle whose thresholds found the events shown, a row of
    // kHarshEventPresets.
    void ShowPreset(int preset);
    // The interface language changed.
    void ReloadTexts();

    QTreeView& List() { return *m_list; }

signals:
    void eventChosen(int row);
    // The user chose another vehicle's thresholds.
    void presetChosen(int preset);
    // An evidence package around the event of that row.
    void evidenceAsked(int row);

private:
    void FitColumns();

    RunEventModel& m_model;
    QLabel* m_presetLabel = nullptr;
    QComboBox* m_preset = nullptr;
    QLabel* m_statistics = nullptr;
    QLabel* m_note = nullptr;
    QTreeView* m_list = nullptr;
    QPushButton* m_evidence = nullptr;
    bool m_reading = true;
};

}  // namespace tavrel
