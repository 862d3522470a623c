#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "runevents.h"

namespace tavrel {

// The events of the run shown, one row each in the order they happened:
// the time of the peak, the kind (with its colour), the peak force, the
// speeds before and after, the confidence and the recording.
class RunEventModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Time, Kind, Peak, Speed, Confidence, Recording, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // recordingNames: each event's recording, in the events' order.
    void SetEvents(std::vector<RunEvent> events, std::vector<QString> recordingNames);
    // Speeds in the unit the speed read-out shows.
    void SetSpeedInMph(bool mph);
    // The interface language changed.
    void ReloadTexts();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString CellText(const RunEvent& event, int column, int row) const;

    std::vector<RunEvent> m_events;
    std::vector<QString> m_recordingNames;
    bool m_mph = false;
};

}  // namespace tavrel
