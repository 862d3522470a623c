#include "recordingfileoperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "backupmanifest.h"
#include "posixfile.h"
#include "recordingcatalog.h"
#include "trackplotter.h"

namespace tavrel {

namespace {

// Gives the owner write permission on a regular file reached without
// following a link. A link put in a recording's place (a card is anyone's
// to write) must not unlock a file elsewhere, and the mode is changed on
// the very file checked. Opened non-blocking: a FIFO must not hold the
// program.
bool MakeWritable(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    const bool changed = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                         ::fchmod(descriptor, (status.st_mode & 07777) | S_IWUSR) == 0;
    ::close(descriptor);
    return changed;
}

}  // namespace

std::vector<BackupItem> RecordingFileOperations::CheckedBackupItems() {
    std::vector<BackupItem> items;
    if (!m_catalog.AnyGroupChecked()) {
        return items;
    }
    for (const RecordingGroup& group : m_catalog.Groups()) {
        if (!group.checked) {
            continue;
        }
        for (int index = group.first; index < group.first + group.count; ++index) {
            const RecordingEntry& recording = m_catalog.Files()[index];
            items.push_back({m_catalog.PathOf(index), recording.relativeFolder, recording.name,
                             recording.rootFolder, group.number, recording.info.fileSize});
        }
    }
    return items;
}

bool RecordingFileOperations::CopyCheckedTo(const std::string& destination) {
    m_failures = {};
    std::vector<BackupItem> items = CheckedBackupItems();
    if (items.empty()) {
        return false;
    }
    RecordingBackup backup(std::move(items));
    backup.BindStatusBoard(m_statusBoard);
    backup.BindQuestions(m_questions);
    backup.SetProgramName(m_programName);
    backup.CopyTo(destination);
    m_failures = backup.Failures();
    m_lastBackup = backup.Report();
    return true;
}

bool RecordingFileOperations::DeleteChecked() {
    return DeleteCheckedWhere([](const std::string&) { return true; });
}

BackupReport RecordingFileOperations::CheckCheckedBackup(const std::string& destination) {
    return CheckBackupOf(CheckedBackupItems(), destination);
}

bool RecordingFileOperations::DeleteCheckedBackedUp(
    const std::vector<BackedUpRecording>& backedUp) {
    m_keptWithoutBackup = 0;
    std::map<std::string, const BackedUpRecording*> byPath;
    for (const BackedUpRecording& recording : backedUp) {
        byPath[recording.path] = &recording;
    }
    return DeleteCheckedWhere([&](const std::string& path) {
        const auto found = byPath.find(path);
        FileIdentity card;
        FileIdentity copy;
        // Only the very file that was hashed, not one written over since, and
        // only while its copy is there.
        if (found != byPath.end() && IdentifyFile(path, &card) && card == found->second->identity &&
            IdentifyFile(found->second->copyPath, &copy) &&
            copy.IsSameFileAs(found->second->copy) && copy.size == card.size) {
            return true;
        }
        ++m_keptWithoutBackup;
        return false;
    });
}

bool RecordingFileOperations::DeleteCheckedWhere(
    const std::function<bool(const std::string&)>& mayDelete) {
    m_failures = {};
    if (!m_catalog.AnyGroupChecked()) {
        return false;
    }
    int deleted = 0;
    const std::vector<RecordingGroup>& groups = m_catalog.Groups();
    // Backwards, so that removing an entry leaves the indexes of those still
    // to be visited as they are.
    for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
        const RecordingGroup& group = groups[g];
        if (!group.checked) {
            continue;
        }
        for (int index = group.first + group.count - 1; index >= group.first; --index) {
            const std::string path = m_catalog.PathOf(index);
            if (IsReadOnlyFile(path) || !mayDelete(path)) {
                continue;  // locked recordings are never deleted
            }
            if (::unlink(path.c_str()) == 0) {
                m_catalog.RemoveRecording(index);
                ++deleted;
            } else {
                m_failures.Note(path);
            }
        }
    }
    if (deleted > 0) {
        m_catalog.Regroup();
        // The runs changed: their tracks go, and the caller shows the
        // current run again once it has read it.
        m_tracks.ClearGroupTracks();
    }
    return true;
}

bool RecordingFileOperations::UnlockChecked() {
    m_failures = {};
    if (!m_catalog.AnyGroupChecked()) {
        return false;
    }
    const std::vector<RecordingGroup>& groups = m_catalog.Groups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const RecordingGroup& group = groups[g];
        if (!group.checked) {
            continue;
        }
        for (int index = group.first; index < group.first + group.count; ++index) {
            if ((m_catalog.Files()[index].lockFlags & (LOCK_EVENT | LOCK_OTHER)) == 0) {
                continue;
            }
            const std::string path = m_catalog.PathOf(index);
            if (MakeWritable(path)) {
                m_catalog.MarkUnlocked(index);
            } else {
                m_failures.Note(path);
            }
        }
        m_catalog.MarkGroupUnlocked(g);
    }
    m_catalog.Relist();
    return true;
}

}  // namespace tavrel
