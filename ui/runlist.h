#pragma once

#include "recordinglistbase.h"

namespace tavrel {

class RecordingCatalog;
class RunModel;

// The list of runs: one row per group of consecutive recordings, with a tick
// box on each that chooses the runs the unlock, copy and delete commands
// work on. A click on the box or Space ticks the run.
class RunList : public RecordingListBase {
    Q_OBJECT

public:
    explicit RunList(QWidget* parent = nullptr);

    // Shows the catalog's runs through a model the list owns; the catalog is
    // to tell that model about its rows (InitCatalog).
    void SetUp(RecordingCatalog& catalog);
    RunModel& Model() { return *m_model; }

signals:
    // A double click on the row with that index, or -1 below the last row.
    void runActivated(int row);

protected:
    void Activate(int row) override;
    // Space ticks or unticks the current row's run, whichever cell of it is
    // current.
    void keyPressEvent(QKeyEvent* event) override;

private:
    RunModel* m_model = nullptr;
};

}  // namespace tavrel
