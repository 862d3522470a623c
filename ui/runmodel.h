#pragma once

#include <QHash>

#include "recordinglistmodel.h"

namespace tavrel {

// The catalog's runs, one row per group of consecutive recordings, with a
// tick on column 0 that chooses the runs the unlock, copy and delete
// commands work on. The ticks are the runs' own (RecordingGroup::checked).
class RunModel : public RecordingListModel {
    Q_OBJECT

public:
    RunModel(RecordingCatalog& catalog, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The run's statistics, the tooltip of its row until the rows change.
    void SetRunStatistics(int row, const QString& text);

    QString CellText(int row, int column) const override;
    int CurrentRow() const override;

protected:
    std::uint32_t LockFlags(int row) const override;

private:
    QHash<int, QString> m_statistics;
};

}  // namespace tavrel
