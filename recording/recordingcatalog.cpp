/*
 * Names picture sizes from a table and keeps the catalog of recordings found in a folder. A scan
 * result goes through AdoptScan into m_files and is then cut into runs by GroupRecordings, which
 * rebuilds m_groups and the parallel m_fileRows. Every change of those rows is bracketed by
 * BeginRowsChange and EndRowsChange, so the bound lists reset once per change. Selection,
 * telemetry loading and removal keep m_currentFile and m_currentGroup pointing at the same
 * recording as indexes shift. RemoveRecording leaves the lists mid-change until Regroup rebuilds
 * and ends it.
 */
#include "recordingcatalog.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {

namespace {

// Consecutive recordings of one run may start up to this many seconds before
// or after the previous one ends: the camera's clock and file switch jitter.
constexpr std::int64_t kGroupToleranceSeconds = 2;

}  // namespace

// The first matching row wins. 1920x1080 gives "1080p HD", 1000x500 gives "1000x500", and 0x720
// gives an empty name.
std::string ResolutionName(int width, int height) {
    for (const ResolutionNameEntry& entry : kResolutionNames) {
        if (entry.width == width && entry.height == height) {
            return entry.name;
        }
    }
    if (width != 0 && height != 0) {
        char text[32];
        // 32 bytes hold two ints of up to 11 characters each, the "x" and the terminator.
        std::snprintf(text, sizeof text, "%dx%d", width, height);
        return text;
    }
    return {};
}

void RecordingCatalog::InitCatalog(CatalogRowsView* runRows, CatalogRowsView* recordingRows,
                                   CatalogOwner* owner) {
    m_runRows = runRows;
    m_recordingRows = recordingRows;
    m_owner = owner;
    // The emptying is bracketed, so the lists just bound reset to no rows.
    BeginRowsChange();
    m_files.clear();
    m_groups.clear();
    m_fileRows.clear();
    m_currentFile = -1;
    m_currentGroup = 0;
    m_telemetry.Drop();
    EndRowsChange();
}

RecordingCatalog::~RecordingCatalog() {
    // Each bound list is told the catalog is going, so it stops reading from it.
    for (CatalogRowsView* rows : {m_runRows, m_recordingRows}) {
        if (rows != nullptr) {
            rows->CatalogGone();
        }
    }
}

void RecordingCatalog::ClearCatalog() {
    BeginRowsChange();
    m_files.clear();
    m_currentFile = -1;
    m_groups.clear();
    m_fileRows.clear();
    EndRowsChange();
    m_telemetry.Drop();
}

int RecordingCatalog::FillFromFolder(const std::string& folder) {
    ClearCatalog();
    m_telemetry.RepaintGraphNow();
    m_scanCount = 0;
    return AdoptScan(ScanFolder(
        folder, m_scanReaders,
        [this](int count) {
            if (m_videoSurface != nullptr) {
                m_videoSurface->ShowScanCounter(count);
            }
        },
        m_scanKeepsTelemetry));
}

int RecordingCatalog::AdoptScan(FolderScan scan) {
    // The count and unreadable folders are kept even when the folder could not be opened.
    m_scanCount = scan.examinedCount;
    m_hasGps = scan.hasGps;
    m_unreadableFolders = std::move(scan.unreadableFolders);
    if (!scan.opened) {
        return 0;
    }
    m_files = std::move(scan.files);
    if (m_owner != nullptr) {
        m_owner->ApplyMapEnabled(m_hasGps);
    }
    if (!m_files.empty()) {
        // An empty scan needs no grouping: ClearCatalog already emptied the groups and rows.
        BuildGroups();
    }
    return 1;
}

void RecordingCatalog::BuildGroups() {
    BeginRowsChange();
    GroupRecordings();
    EndRowsChange();
}

void RecordingCatalog::GroupRecordings() {
    m_groups.clear();
    m_fileRows.clear();
    const int count = static_cast<int>(m_files.size());
    for (int i = 0; i < count; ++i) {
        // First pass: mark which recordings start a new group.
        m_files[i].groupStart = 0;
    }
    if (count > 0) {
        m_files[0].groupStart = 1;
    }
    for (int i = 1; i < count; ++i) {
        const RecordingInfo& previous = m_files[i - 1].info;
        const std::int64_t previousEnd = previous.startTime + previous.lengthSeconds;
        const std::int64_t start = m_files[i].info.startTime;
        // Previous start 100 with length 60 ends at 160. A start from 158 to 162 continues the
        // run; 163 or 157 opens a new group. This relies on m_files being in start-time order.
        const bool continues = start >= previousEnd - kGroupToleranceSeconds &&
                               start <= previousEnd + kGroupToleranceSeconds;
        if (!continues) {
            m_files[i].groupStart = 1;
        }
    }

    RecordingGroup group;
    // Second pass: a group is pushed when the next group's start is met. Its number is the count
    // pushed so far, so numbers equal indexes in m_groups.
    for (int i = 0; i < count; ++i) {
        const RecordingEntry& recording = m_files[i];
        if (recording.groupStart != 0) {
            if (i != 0) {
                m_groups.push_back(group);
            }
            group = RecordingGroup{};
            group.number = static_cast<int>(m_groups.size());
            group.first = i;
        }
        // The row takes the group's count before it is incremented, so the first recording of a
        // group has index 0.
        m_fileRows.push_back(
            {group.number, group.count, i, recording.info.fileSize, recording.info.lengthMs});
        ++group.count;
        group.totalLengthMs += recording.info.lengthMs;
        group.totalSize += recording.info.fileSize;
        // A group's lock flags are the union of its recordings' flags.
        group.lockFlags |= recording.lockFlags;
    }
    if (count > 0) {
        m_groups.push_back(group);
    }
}

void RecordingCatalog::BeginRowsChange() {
    // Nested calls are ignored, so the lists hear of a change once however many steps it has.
    if (m_rowsChanging) {
        return;
    }
    m_rowsChanging = true;
    for (CatalogRowsView* rows : {m_runRows, m_recordingRows}) {
        if (rows != nullptr) {
            rows->RowsAboutToReset();
        }
    }
}

void RecordingCatalog::EndRowsChange() {
    if (!m_rowsChanging) {
        return;
    }
    m_rowsChanging = false;
    for (CatalogRowsView* rows : {m_runRows, m_recordingRows}) {
        if (rows != nullptr) {
            rows->RowsReset();
        }
    }
}

void RecordingCatalog::TellCurrentChanged(bool bringIntoView) {
    for (CatalogRowsView* rows : {m_runRows, m_recordingRows}) {
        if (rows != nullptr) {
            rows->CurrentChanged(bringIntoView);
        }
    }
}

bool RecordingCatalog::SelectRecording(int index) {
    if (index < 0 || index >= static_cast<int>(m_fileRows.size())) {
        return false;
    }
    m_currentFile = index;
    m_currentGroup = GroupOfRecording(index);
    TellCurrentChanged(true);
    return true;
}

bool RecordingCatalog::SelectGroup(int group) {
    if (group < 0 || group >= static_cast<int>(m_groups.size())) {
        return false;
    }
    m_currentGroup = group;
    m_currentFile = m_groups[group].first;
    TellCurrentChanged(false);
    return true;
}

// Groups are in index order. For groups (first 0, count 3) and (first 3, count 2), index 4 fails
// the first test (3 > 4) and passes the second (5 > 4), giving group 1. An index past every group
// gives -1.
int RecordingCatalog::GroupOfRecording(int index) const {
    if (index < 0) {
        return -1;
    }
    for (const RecordingGroup& group : m_groups) {
        if (group.first + group.count > index) {
            return group.number;
        }
    }
    return -1;
}

int RecordingCatalog::NextRecordingIndex() const {
    if (m_files.empty()) {
        return -1;
    }
    const int next = m_currentFile + 1;
    // With none current, next is 0; after the last recording, next equals the size. Both cases
    // give 0.
    return next > 0 && next < static_cast<int>(m_files.size()) ? next : 0;
}

std::string RecordingCatalog::PathOf(int index) const {
    if (index < 0 || index >= static_cast<int>(m_files.size())) {
        return {};
    }
    const RecordingEntry& recording = m_files[index];
    return recording.rootFolder + recording.relativeFolder + recording.name;
}

bool RecordingCatalog::CurrentVideoSize(int& width, int& height) const {
    if (m_currentFile < 0 || m_currentFile >= static_cast<int>(m_files.size())) {
        return false;
    }
    width = m_files[m_currentFile].info.videoWidth;
    height = m_files[m_currentFile].info.videoHeight;
    return true;
}

bool RecordingCatalog::SetGroupChecked(int group, bool checked) {
    if (group < 0 || group >= static_cast<int>(m_groups.size())) {
        return false;
    }
    m_groups[group].checked = checked;
    return true;
}

bool RecordingCatalog::AnyGroupChecked() const {
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [](const RecordingGroup& group) { return group.checked; });
}

bool RecordingCatalog::LoadTelemetry(int index) {
    if (index < 0 || index >= static_cast<int>(m_files.size())) {
        return false;
    }
    // Set before loading, so the recording is current even when its file cannot be read.
    m_currentFile = index;
    return m_telemetry.Load(PathOf(index), m_files[index].info);
}

void RecordingCatalog::RemoveRecording(int index) {
    if (index < 0 || index >= static_cast<int>(m_files.size())) {
        return;
    }
    // The rows the lists show go with it; Regroup lists the new ones.
    BeginRowsChange();
    // The loaded telemetry is dropped when it came from the removed recording's path.
    if (PathOf(index) == m_telemetry.SourcePath()) {
        m_telemetry.Drop();
    }
    if (index == m_currentFile) {
        m_currentFile = -1;
    } else if (index < m_currentFile) {
        --m_currentFile;
    }
    m_files.erase(m_files.begin() + index);
    if (index < static_cast<int>(m_fileRows.size())) {
        // The row at the same index goes too, keeping m_fileRows parallel to m_files until Regroup
        // rebuilds it.
        m_fileRows.erase(m_fileRows.begin() + index);
    }
}

void RecordingCatalog::Regroup() {
    BeginRowsChange();
    GroupRecordings();
    // With no current recording, group 0 becomes current.
    m_currentGroup = m_currentFile >= 0 ? GroupOfRecording(m_currentFile) : 0;
    EndRowsChange();
}

void RecordingCatalog::MarkUnlocked(int index) {
    if (index >= 0 && index < static_cast<int>(m_files.size())) {
        // Only the event and other lock bits are cleared; any other bits are kept.
        m_files[index].lockFlags &= ~(LOCK_EVENT | LOCK_OTHER);
    }
}

void RecordingCatalog::MarkGroupUnlocked(int group) {
    if (group >= 0 && group < static_cast<int>(m_groups.size())) {
        // The group's flags are cleared whole, not recomputed from its recordings.
        m_groups[group].lockFlags = 0;
    }
}

void RecordingCatalog::Relist() {
    BeginRowsChange();
    for (RecordingGroup& group : m_groups) {
        group.checked = false;
    }
    EndRowsChange();
}

}  // namespace tavrel
