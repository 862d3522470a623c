#pragma once

#include "recordinglistbase.h"

namespace tavrel {

class RecordingCatalog;
class RecordingModel;

// The list of recordings: one row per recording, in time order.
class RecordingList : public RecordingListBase {
    Q_OBJECT

public:
    explicit RecordingList(QWidget* parent = nullptr);

    // Shows the catalog's recordings through a model the list owns; the
    // catalog is to tell that model about its rows (InitCatalog).
    void SetUp(RecordingCatalog& catalog);
    RecordingModel& Model() { return *m_model; }

signals:
    // A double click on the recording with that index, or -1 below the last row.
    void recordingActivated(int index);

protected:
    void Activate(int row) override;

private:
    RecordingModel* m_model = nullptr;
};

}  // namespace tavrel
