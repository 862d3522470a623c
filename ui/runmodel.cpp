/*
 * Shows one row per catalog group. The group's tick is the check state of column 0 and is written
 * back through SetGroupChecked. Each row may also carry a tooltip holding statistics text handed
 * in from outside. Tooltips are keyed by row number, so they are dropped on every model reset,
 * when rows may be renumbered.
 */
#include "runmodel.h"

#include <array>

#include "listcelltext.h"
#include "recordingcatalog.h"

namespace tavrel {

namespace {

constexpr std::array<StringId, 5> kRunColumns = {
    StringId::GroupColumn,  StringId::ResolutionColumn, StringId::StartTimeColumn,
    StringId::LengthColumn, StringId::FileSizeColumn,
};

}  // namespace

RunModel::RunModel(RecordingCatalog& catalog, QObject* parent)
    : RecordingListModel(catalog, kRunColumns, parent) {
    // Row numbers follow the catalog's rows, so tooltips kept across a reset could land on other
    // runs.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_statistics.clear(); });
}

void RunModel::SetRunStatistics(int row, const QString& text) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Replaces any earlier text for the row; only the tooltip role is named in the change signal.
    m_statistics.insert(row, text);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ToolTipRole});
}

int RunModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || m_catalog == nullptr ? 0
                                                    : static_cast<int>(m_catalog->Groups().size());
}

QVariant RunModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::CheckStateRole && index.column() == 0 &&
        checkIndex(index, CheckIndexOption::IndexIsValid)) {
        // The tick is read from the catalog's group on every call, not from a copy held in the
        // model.
        return m_catalog->Groups()[index.row()].checked ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::ToolTipRole && index.isValid()) {
        const auto statistics = m_statistics.constFind(index.row());
        // Rows without statistics have no tooltip.
        return statistics != m_statistics.cend() ? QVariant(*statistics) : QVariant();
    }
    return RecordingListModel::data(index, role);
}

bool RunModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return false;
    }
    // When SetGroupChecked returns false, setData reports failure and no change is signalled.
    if (!m_catalog->SetGroupChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked)) {
        return false;
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RunModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = RecordingListModel::flags(index);
    return index.isValid() && index.column() == 0 ? flags | Qt::ItemIsUserCheckable : flags;
}

QString RunModel::CellText(int row, int column) const {
    const RecordingGroup& group = m_catalog->Groups()[row];
    // Resolution and start time are those of the group's first recording, while length and size
    // are the group's totals.
    const RecordingInfo& first = m_catalog->Files()[group.first].info;
    switch (column) {
        case 0:
            return RunIdText(group.number);
        case 1:
            return QString::fromStdString(ResolutionName(first.videoWidth, first.videoHeight));
        case 2:
            return LocalTimeText(first.startTime, "%Y-%m-%d %H:%M:%S");
        case 3:
            return SecondsText(group.totalLengthMs);
        case 4:
            return MebibytesText(group.totalSize);
        default:
            return {};
    }
}

int RunModel::CurrentRow() const {
    // The run of the current recording; none while no recording is current.
    return m_catalog != nullptr && m_catalog->CurrentFile() >= 0 ? m_catalog->CurrentGroup() : -1;
}

std::uint32_t RunModel::LockFlags(int row) const {
    return m_catalog->Groups()[row].lockFlags;
}

}  // namespace tavrel
