#include "recordingfileoperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "directorypath.h"
#include "filecopy.h"
#include "recordingcatalog.h"
#include "trackplotter.h"

namespace tavrel {

namespace {

bool PathExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Joins with one "/" between the parts, however the first one ends.
std::string JoinPath(const std::string& folder, const std::string& rest) {
    return folder.empty() || folder.back() == '/' ? folder + rest : folder + "/" + rest;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The destination is the source itself, as when the opened folder is
// chosen as the destination.
bool IsSameFile(const std::string& source, const std::string& destination) {
    struct stat from {};
    struct stat to {};
    return ::stat(source.c_str(), &from) == 0 && ::stat(destination.c_str(), &to) == 0 &&
           from.st_dev == to.st_dev && from.st_ino == to.st_ino;
}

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

void RecordingFileOperations::NoteFailure(const std::string& path) {
    if (m_failures.count++ == 0) {
        m_failures.firstPath = path;
    }
}

bool RecordingFileOperations::CopyCheckedTo(const std::string& destination) {
    m_failures = {};
    if (!m_catalog.ReadGroupChecks()) {
        return false;
    }
    int total = 0;
    for (const RecordingGroup& group : m_catalog.Groups()) {
        total += group.checked != 0 ? group.count : 0;
    }
    if (m_statusBoard != nullptr) {
        m_statusBoard->SetProgress(0);
    }
    const std::function<void()> copyGoesOn = [this] {
        if (m_statusBoard != nullptr) {
            m_statusBoard->CopyGoesOn();
        }
    };
    std::set<std::string> foldersUsed;
    int progress = 0;
    for (const RecordingGroup& group : m_catalog.Groups()) {
        if (group.checked == 0) {
            continue;
        }
        for (int index = group.first; index < group.first + group.count; ++index) {
            const RecordingEntry& recording = m_catalog.Files()[index];
            // The subfolders below the opened folder are repeated below the
            // destination.
            const std::string folder = JoinPath(destination, recording.relativeFolder);
            const std::string target = JoinPath(folder, recording.name);
            if (!IsFolder(folder)) {
                MakeDirectoryPath(folder);
            }
            if (foldersUsed.insert(folder).second) {
                RemoveStaleCopies(folder);
            }
            const std::string source = m_catalog.PathOf(index);
            // A file is never copied onto itself: that would be a question
            // whose only safe answer is no.
            const bool replace =
                !PathExists(target) || (!IsSameFile(source, target) && m_questions != nullptr &&
                                        m_questions->ConfirmOverwrite(target));
            // A failed copy leaves the destination as it was.
            if (replace && !CopyFileSafely(source, target, copyGoesOn)) {
                NoteFailure(source);
            }
            progress += 100;
            if (m_statusBoard != nullptr) {
                m_statusBoard->SetProgress(std::min(progress / total, 100));
            }
        }
    }
    if (m_statusBoard != nullptr) {
        m_statusBoard->HideBoard();
    }
    return true;
}

bool RecordingFileOperations::DeleteChecked() {
    m_failures = {};
    if (!m_catalog.ReadGroupChecks()) {
        return false;
    }
    int deleted = 0;
    const std::vector<RecordingGroup>& groups = m_catalog.Groups();
    // Backwards, so that removing an entry leaves the indexes of those still
    // to be visited as they are.
    for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
        const RecordingGroup& group = groups[g];
        if (group.checked == 0) {
            continue;
        }
        for (int index = group.first + group.count - 1; index >= group.first; --index) {
            const std::string path = m_catalog.PathOf(index);
            if (IsReadOnlyFile(path)) {
                continue;  // locked recordings are never deleted
            }
            if (::unlink(path.c_str()) == 0) {
                m_catalog.RemoveRecording(index);
                ++deleted;
            } else {
                NoteFailure(path);
            }
        }
    }
    if (deleted > 0) {
        m_catalog.Regroup();
        m_tracks.ClearGroupTracks();
        m_tracks.PlotGroupTracks(m_catalog.GroupOfRecording(m_catalog.CurrentFile()));
    }
    return true;
}

bool RecordingFileOperations::UnlockChecked() {
    m_failures = {};
    if (!m_catalog.ReadGroupChecks()) {
        return false;
    }
    const std::vector<RecordingGroup>& groups = m_catalog.Groups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const RecordingGroup& group = groups[g];
        if (group.checked == 0) {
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
                NoteFailure(path);
            }
        }
        m_catalog.MarkGroupUnlocked(g);
    }
    m_catalog.Relist();
    return true;
}

}  // namespace tavrel
