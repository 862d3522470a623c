#pragma once

#include "recordinglistmodel.h"

namespace tavrel {

// The catalog's recordings, one row per recording in time order.
class RecordingModel : public RecordingListModel {
    Q_OBJECT

public:
    RecordingModel(RecordingCatalog& catalog, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;

    QString CellText(int row, int column) const override;
    int CurrentRow() const override;

protected:
    std::uint32_t LockFlags(int row) const override;
};

}  // namespace tavrel
