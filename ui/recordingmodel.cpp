/*
 * Fills the recording table from the catalog's file rows, each of which points through
 * recordingIndex at its entry in Files(). Cells and lock pictures are read through that
 * indirection whenever a view asks, so nothing is copied into the model.
 */
#include "recordingmodel.h"

#include <array>

#include "listcelltext.h"
#include "recordingcatalog.h"

namespace tavrel {

namespace {

constexpr std::array<StringId, 6> kRecordingColumns = {
    StringId::IdColumn,      StringId::FileNameColumn, StringId::StartTimeColumn,
    StringId::EndTimeColumn, StringId::FileSizeColumn, StringId::FolderColumn,
};

}  // namespace

RecordingModel::RecordingModel(RecordingCatalog& catalog, QObject* parent)
    : RecordingListModel(catalog, kRecordingColumns, parent) {}

int RecordingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || m_catalog == nullptr
               ? 0
               : static_cast<int>(m_catalog->FileRows().size());
}

QString RecordingModel::CellText(int row, int column) const {
    const FileRow& fileRow = m_catalog->FileRows()[row];
    const RecordingEntry& recording = m_catalog->Files()[fileRow.recordingIndex];
    switch (column) {
        case 0:
            return RecordingIdText(fileRow.groupNumber, fileRow.indexInGroup);
        case 1:
            return QString::fromStdString(recording.name);
        case 2:
            // Time of day only; the end time is the start plus the length in milliseconds.
            return LocalTimeText(recording.info.startTime, "%H:%M:%S");
        case 3:
            return LocalTimeText(EndTime(recording.info.startTime, recording.info.lengthMs),
                                 "%H:%M:%S");
        case 4:
            return MebibytesText(recording.info.fileSize);
        case 5:
            // The root and relative folders are joined as they stand, with no separator added
            // between them.
            return QString::fromStdString(recording.rootFolder + recording.relativeFolder);
        default:
            return {};
    }
}

int RecordingModel::CurrentRow() const {
    if (m_catalog == nullptr) {
        return -1;
    }
    const int current = m_catalog->CurrentFile();
    // A current file past the rows counts as none: with 10 rows, CurrentFile() of 10 gives -1.
    return current < static_cast<int>(m_catalog->FileRows().size()) ? current : -1;
}

std::uint32_t RecordingModel::LockFlags(int row) const {
    return m_catalog->Files()[m_catalog->FileRows()[row].recordingIndex].lockFlags;
}

}  // namespace tavrel
