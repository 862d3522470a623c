/*
 * Holds a run's events and one recording name per event, both replaced together in SetEvents under
 * a model reset. Row texts are built from each event on demand. The speed unit and interface
 * language are not baked into stored texts, so changing either only signals which cells to redraw,
 * and the texts are rebuilt when the view asks again.
 */
#include "runeventmodel.h"

#include <cmath>

#include "languagetable.h"
#include "listcelltext.h"
#include "runeventtext.h"

namespace tavrel {

void RunEventModel::SetEvents(std::vector<RunEvent> events, std::vector<QString> recordingNames) {
    beginResetModel();
    m_events = std::move(events);
    m_recordingNames = std::move(recordingNames);
    endResetModel();
}

void RunEventModel::SetSpeedInMph(bool mph) {
    if (m_mph != mph) {
        m_mph = mph;
        // With no events, index(rowCount() - 1, ...) would be an invalid index, so nothing is
        // signalled.
        if (!m_events.empty()) {
            emit dataChanged(index(0, Speed), index(rowCount() - 1, Speed));
        }
    }
}

void RunEventModel::ReloadTexts() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_events.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

int RunEventModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

int RunEventModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunEventModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const RunEvent& event = m_events[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return CellText(event, index.column(), index.row());
    }
    if (role == Qt::DecorationRole && index.column() == Kind) {
        return RunEventColor(event.kind);
    }
    return {};
}

QString RunEventModel::CellText(const RunEvent& event, int column, int row) const {
    const bool locked = event.kind == RunEventKind::LockedRecording;
    switch (column) {
        case Time:
            return LocalTimeText(event.peakTime, "%Y-%m-%d %H:%M:%S");
        case Kind:
            return RunEventName(event);
        case Peak:
            // A peak of 0.456 shows as "0.46 G"; locked recordings leave the peak, speed and
            // confidence cells empty.
            return locked ? QString() : QStringLiteral("%1 G").arg(event.peakG, 0, 'f', 2);
        case Speed: {
            const auto speed = [this](const std::optional<double>& kmh) {
                // A missing speed shows as "?", so an event known only by its speed after reads
                // like "? → 32 km/h".
                return kmh ? SpeedText(*kmh, m_mph) : QStringLiteral("?");
            };
            if (locked) {
                return {};
            }
            return speed(event.speedBeforeKmh) + QStringLiteral(" \u2192 ") +
                   speed(event.speedAfterKmh);
        }
        case Confidence:
            return locked ? QString()
                          : QStringLiteral("%1 %").arg(std::lround(event.confidence * 100));
        case Recording:
            // at() throws std::out_of_range when recordingNames has fewer entries than events, so
            // SetEvents needs one name per event.
            return m_recordingNames.at(static_cast<std::size_t>(row));
        default:
            return {};
    }
}

QVariant RunEventModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // In the order of the Column enum, so section Kind gets EventKindColumn; the Recording column
    // reuses the file name title.
    constexpr StringId kTitles[ColumnCount] = {
        StringId::EventTimeColumn,  StringId::EventKindColumn,       StringId::EventPeakColumn,
        StringId::EventSpeedColumn, StringId::EventConfidenceColumn, StringId::FileNameColumn};
    return section >= 0 && section < ColumnCount ? LoadUiString(kTitles[section]) : QVariant();
}

}  // namespace tavrel
