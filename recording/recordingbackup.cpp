#include "recordingbackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "backupinfo.h"
#include "backupmanifest.h"
#include "directorypath.h"
#include "pendingfile.h"
#include "posixfile.h"

namespace tavrel {

namespace {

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
    const std::int64_t startTime = std::time(nullptr);
    m_failures = {};
    m_stopped = false;
    m_report = {};
    m_report.destination = destination;
    m_report.recordings = static_cast<int>(m_items.size());
    std::uint64_t totalBytes = 0;
    for (const BackupItem& item : m_items) {
        totalBytes += item.sizeBytes;
    }
    if (m_statusBoard != nullptr) {
        m_statusBoard->SetProgress(0);
    }
    // A manifest that cannot be read whole is neither merged into nor
    // replaced: nothing is copied that it could not list.
    BackupManifest manifest;
    m_report.manifestDamaged = !manifest.Load(destination) || manifest.IsDamaged();
    const int total = static_cast<int>(m_items.size());
    std::set<std::string> foldersUsed;
    std::uint64_t bytesBefore = 0;
    int progress = 0;
    for (const BackupItem& item : m_items) {
        if (StopRequested()) {
            m_stopped = true;
            break;
        }
        if (m_report.manifestDamaged) {
            m_failures.Note(item.source);
        } else {
            const std::string folder = JoinPath(destination, item.relativeFolder);
            if (foldersUsed.insert(folder).second) {
                if (!IsFolder(folder)) {
                    MakeDirectoryPath(folder);
                }
                RemoveStalePendingFiles(folder);
            }
            CopyOne(item, destination, bytesBefore, totalBytes);
            if (m_stopped) {
                break;
            }
        }
        bytesBefore += item.sizeBytes;
        progress += 100;
        if (m_statusBoard != nullptr) {
            m_statusBoard->SetProgressBytes(bytesBefore, totalBytes);
            m_statusBoard->SetProgress(std::min(progress / total, 100));
        }
    }
    Record(destination, manifest, startTime);
    if (m_statusBoard != nullptr) {
        m_statusBoard->HideBoard();
    }
}

void RecordingBackup::CopyOne(const BackupItem& item, const std::string& destination,
                              std::uint64_t bytesBefore, std::uint64_t totalBytes) {
    const std::string relativePath = item.relativeFolder + item.name;
    const std::string target = JoinPath(destination, relativePath);
    // A file is never copied onto itself: that would be a question whose
    // only safe answer is no.
    const bool replace =
        !PathExists(target) || (!IsSameFile(item.source, target) && m_questions != nullptr &&
                                m_questions->ConfirmOverwrite(target));
    if (!replace) {
        ++m_report.notCopied;
        if (m_statusBoard != nullptr) {
            m_statusBoard->FileDone(relativePath, false, "not copied: the destination has it");
        }
        return;
    }
    const CopyProgress goOn = [&](std::uint64_t workBytes) {
        if (m_statusBoard != nullptr) {
            m_statusBoard->SetProgressBytes(bytesBefore + workBytes / 2, totalBytes);
            m_statusBoard->CopyGoesOn();
        }
        return !StopRequested();
    };
    // A failed or stopped copy leaves the destination as it was.
    const CopyResult copy = CopyFileVerified(item.source, target, goOn);
    if (copy.failure == CopyFailure::Stopped) {
        m_stopped = true;
        return;
    }
    if (copy.Verified()) {
        m_report.verified.push_back(
            {item.source, relativePath, target, copy.sha256, copy.source, copy.copy});
    } else {
        m_failures.Note(item.source);
    }
    if (m_statusBoard != nullptr) {
        m_statusBoard->FileDone(relativePath, copy.Verified(), DescribeCopyFailure(copy.failure));
    }
}

void RecordingBackup::Record(const std::string& destination, BackupManifest& manifest,
                             std::int64_t startTime) {
    // A destination that went away half-way (a stick pulled out) took its
    // copies with it, and the folder's name may now lead elsewhere.
    std::erase_if(m_report.verified, [&](const BackedUpRecording& recording) {
        FileIdentity now;
        if (IdentifyFile(recording.copyPath, &now) && now.IsSameFileAs(recording.copy)) {
            manifest.Set(recording.relativePath, recording.sha256);
            return false;
        }
        m_failures.Note(recording.path);
        return true;
    });
    if (m_report.verified.empty()) {
        return;
    }
    BackupSummary summary;
    summary.startTime = startTime;
    summary.sourceFolder = m_items.front().rootFolder;
    summary.program = m_programName;
    for (const BackupItem& item : m_items) {
        if (std::find(summary.runs.begin(), summary.runs.end(), item.run) == summary.runs.end()) {
            summary.runs.push_back(item.run);
        }
    }
    summary.verified = static_cast<int>(m_report.verified.size());
    summary.failed = m_failures.count;
    summary.notCopied = m_report.notCopied;
    for (const BackedUpRecording& recording : m_report.verified) {
        summary.verifiedBytes += recording.identity.size;
    }
    m_report.recorded = manifest.Save(destination) && AppendBackupInfo(destination, summary);
    // Copies the manifest does not list are no backup to trust.
    if (!m_report.recorded) {
        m_failures.Note(JoinPath(destination, BackupManifest::kFileName));
    }
}

BackupReport CheckBackupOf(const std::vector<BackupItem>& items, const std::string& destination,
                           const std::function<bool(int checked)>& goOn) {
    BackupReport report;
    report.destination = destination;
    report.recordings = static_cast<int>(items.size());
    BackupManifest manifest;
    report.manifestDamaged = !manifest.Load(destination) || manifest.IsDamaged();
    report.recorded = !report.manifestDamaged;
    int checked = 0;
    for (const BackupItem& item : items) {
        if (goOn && !goOn(checked++)) {
            break;
        }
        BackedUpRecording card;
        card.path = item.source;
        card.relativePath = item.relativeFolder + item.name;
        card.copyPath = JoinPath(destination, card.relativePath);
        const std::string listed = manifest.DigestOf(card.relativePath);
        if (!listed.empty() && IdentifyFile(card.copyPath, &card.copy) &&
            HashFile(card.path, &card.sha256, &card.identity) && card.sha256 == listed &&
            card.copy.size == card.identity.size) {
            report.verified.push_back(std::move(card));
        }
    }
    return report;
}

}  // namespace tavrel
