#include "recordingbackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "directorypath.h"
#include "filecopy.h"
#include "pendingfile.h"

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

}  // namespace

bool RecordingBackup::StopRequested() const {
    return m_stopRequested != nullptr && m_stopRequested->load(std::memory_order_relaxed);
}

void RecordingBackup::CopyTo(const std::string& destination) {
    m_failures = {};
    m_stopped = false;
    if (m_statusBoard != nullptr) {
        m_statusBoard->SetProgress(0);
    }
    const std::function<bool()> goOn = [this] {
        if (m_statusBoard != nullptr) {
            m_statusBoard->CopyGoesOn();
        }
        return !StopRequested();
    };
    const int total = static_cast<int>(m_items.size());
    std::set<std::string> foldersUsed;
    int progress = 0;
    for (const BackupItem& item : m_items) {
        if (StopRequested()) {
            m_stopped = true;
            break;
        }
        const std::string folder = JoinPath(destination, item.relativeFolder);
        const std::string target = JoinPath(folder, item.name);
        if (!IsFolder(folder)) {
            MakeDirectoryPath(folder);
        }
        if (foldersUsed.insert(folder).second) {
            RemoveStalePendingFiles(folder);
        }
        // A file is never copied onto itself: that would be a question
        // whose only safe answer is no.
        const bool replace =
            !PathExists(target) || (!IsSameFile(item.source, target) && m_questions != nullptr &&
                                    m_questions->ConfirmOverwrite(target));
        // A failed or stopped copy leaves the destination as it was.
        if (replace && !CopyFileSafely(item.source, target, goOn)) {
            if (StopRequested()) {
                m_stopped = true;
                break;
            }
            m_failures.Note(item.source);
        }
        progress += 100;
        if (m_statusBoard != nullptr) {
            m_statusBoard->SetProgress(std::min(progress / total, 100));
        }
    }
    if (m_statusBoard != nullptr) {
        m_statusBoard->HideBoard();
    }
}

}  // namespace tavrel
