/*
 * Copies a list of recordings into a destination folder, verifies each copy and records the ones
 * that verified. CopyTo walks the items in order, makes each destination folder and clears it of
 * stale pending files the first time it is used, and has CopyOne write each file. While the next
 * file is written, the previous copy is read back on a thread of its own, and FinishReadBack
 * collects that read-back before anything else is reported, so reports keep the item order.
 * Progress counts the write and the read-back as half a file each. Record then keeps only copies
 * still present, merges them into the manifest and appends a summary, while CheckBackupOf only
 * rehashes sources against an existing manifest.
 */
#include "recordingbackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

#include "backupinfo.h"
#include "backupmanifest.h"
#include "directorypath.h"
#include "pendingfile.h"
#include "posixfile.h"

namespace tavrel {

namespace {

// stat follows links, so a link to a folder counts as a folder; false when nothing is there.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The destination is the source itself, as when the opened folder is
// chosen as the destination.
bool IsSameFile(const std::string& source, const std::string& destination) {
    // Same device and inode number means the same file; false when either path cannot be stat'ed,
    // so a missing target is never the source.
    struct stat from {};
    struct stat to {};
    return ::stat(source.c_str(), &from) == 0 && ::stat(destination.c_str(), &to) == 0 &&
           from.st_dev == to.st_dev && from.st_ino == to.st_ino;
}

}  // namespace

// A relaxed load is enough: the flag is only polled between steps and orders no other data.
bool RecordingBackup::StopRequested() const {
    return m_stopRequested != nullptr && m_stopRequested->load(std::memory_order_relaxed);
}

void RecordingBackup::CopyTo(const std::string& destination) {
    const std::int64_t startTime = std::time(nullptr);
    // Every field of a run is reset here, so one object can run several backups.
    m_failures = {};
    m_stopped = false;
    m_report = {};
    m_report.destination = destination;
    m_report.recordings = static_cast<int>(m_items.size());
    m_totalBytes = 0;
    for (const BackupItem& item : m_items) {
        m_totalBytes += item.sizeBytes;
    }
    m_doneBytes = 0;
    m_writtenBytes = 0;
    m_shownBytes = 0;
    m_itemsDone = 0;
    if (m_statusBoard != nullptr) {
        m_statusBoard->SetProgress(0);
    }
    // A manifest that cannot be read whole is neither merged into nor
    // replaced: nothing is copied that it could not list.
    BackupManifest manifest;
    // When this is true, the loop below notes every item as a failure and only advances progress,
    // so nothing is copied.
    m_report.manifestDamaged = !manifest.Load(destination) || manifest.IsDamaged();
    // The buffers live for one run; the read-back task uses m_readBackBuffers, so they are
    // released only after FinishReadBack.
    m_writeBuffers.emplace();
    m_readBackBuffers.emplace();
    std::set<std::string> foldersUsed;
    for (const BackupItem& item : m_items) {
        if (StopRequested()) {
            m_stopped = true;
            break;
        }
        if (m_report.manifestDamaged) {
            m_failures.Note(item.source);
            ItemDone(item);
            continue;
        }
        const std::string folder = JoinPath(destination, item.relativeFolder);
        // insert reports true only the first time a folder appears, so each folder is made and
        // cleared once per run.
        if (foldersUsed.insert(folder).second) {
            if (!IsFolder(folder)) {
                MakeDirectoryPath(folder);
            }
            RemoveStalePendingFiles(folder);
        }
        CopyOne(item, destination);
        // m_stopped is set by CopyOne or FinishReadBack when a copy or read-back was abandoned.
        if (m_stopped) {
            break;
        }
    }
    // Collects the last file's read-back; without this its result and its buffers would outlive
    // the run.
    FinishReadBack();
    m_writeBuffers.reset();
    m_readBackBuffers.reset();
    // Runs even after a stop, so the copies that verified so far are still listed.
    Record(destination, manifest, startTime);
    if (m_statusBoard != nullptr) {
        m_statusBoard->HideBoard();
    }
}

void RecordingBackup::CopyOne(const BackupItem& item, const std::string& destination) {
    // relativeFolder ends with "/" or is empty, so plain concatenation gives e.g. "run/clip.mp4".
    const std::string relativePath = item.relativeFolder + item.name;
    const std::string target = JoinPath(destination, relativePath);
    const bool exists = PathExists(target);
    // The earlier files are reported before anyone is asked about this one.
    if (exists) {
        // When the target exists, the previous file's read-back is reported before the overwrite
        // question. If that read-back was stopped, no question is asked.
        FinishReadBack();
        if (m_stopped) {
            return;
        }
    }
    // A file is never copied onto itself: that would be a question whose
    // only safe answer is no.
    const bool replace = !exists || (!IsSameFile(item.source, target) && m_questions != nullptr &&
                                     m_questions->ConfirmOverwrite(target));
    if (!replace) {
        ++m_report.notCopied;
        if (m_statusBoard != nullptr) {
            m_statusBoard->FileDone(relativePath, false, "not copied: the destination has it");
        }
        ItemDone(item);
        return;
    }
    // The count is capped at the scanned size, so a file that grew since the scan cannot push its
    // write share past its size. Returning false abandons the copy.
    const CopyProgress goOn = [&](std::uint64_t copiedBytes) {
        m_writtenBytes = std::min(copiedBytes, item.sizeBytes);
        ShowProgressBytes();
        if (m_statusBoard != nullptr) {
            m_statusBoard->CopyGoesOn();
        }
        return !StopRequested();
    };
    // A failed or stopped copy leaves the destination as it was.
    WrittenCopy copy = WriteCopy(item.source, target, *m_writeBuffers, goOn);
    // The previous file's read-back ran during this write; it is reported here, before this file's
    // result.
    FinishReadBack();
    if (m_stopped || StopRequested() || copy.Result().failure == CopyFailure::Stopped) {
        m_stopped = true;
        return;
    }
    // A failed write gets no read-back: it is reported at once and its write share of progress is
    // dropped.
    if (copy.Result().failure != CopyFailure::None) {
        m_writtenBytes = 0;
        Report(item, relativePath, target, copy.Result());
        ItemDone(item);
        return;
    }
    const std::uint64_t copiedBytes = copy.Result().bytes;
    m_readBackBytes = 0;
    m_writtenBytes = 0;
    // The read-back's count includes the bytes already written, so subtracting copiedBytes gives
    // the bytes read back: 1000 copied and 1300 counted is 300 read back.
    auto verify = [this, copiedBytes, copy = std::move(copy)]() mutable {
        return VerifyCopy(std::move(copy), *m_readBackBuffers,
                          [this, copiedBytes](std::uint64_t workBytes) {
                              m_readBackBytes = workBytes - copiedBytes;
                              return !StopRequested();
                          });
    };
    // The item pointer stays valid because m_items does not change during a run. m_readBackBytes
    // is atomic because this task writes it on another thread.
    m_readBack.emplace(
        ReadBack{&item, relativePath, target, std::async(std::launch::async, std::move(verify))});
}

void RecordingBackup::FinishReadBack() {
    if (!m_readBack) {
        return;
    }
    // The status board keeps moving while a long copy is read back.
    constexpr auto kShowEvery = std::chrono::milliseconds(100);
    // Wakes every 100 ms to keep the board moving until the read-back ends.
    while (m_readBack->result.wait_for(kShowEvery) != std::future_status::ready) {
        ShowProgressBytes();
        if (m_statusBoard != nullptr) {
            m_statusBoard->CopyGoesOn();
        }
    }
    const CopyResult copy = m_readBack->result.get();
    const BackupItem& item = *m_readBack->item;
    const std::string relativePath = std::move(m_readBack->relativePath);
    const std::string target = std::move(m_readBack->target);
    // Cleared before ItemDone, so ShowProgressBytes stops counting this file's halves once
    // m_doneBytes includes its size.
    m_readBack.reset();
    m_readBackBytes = 0;
    // A stopped read-back is neither reported nor counted as done.
    if (copy.failure == CopyFailure::Stopped) {
        m_stopped = true;
        return;
    }
    Report(item, relativePath, target, copy);
    ItemDone(item);
}

void RecordingBackup::Report(const BackupItem& item, const std::string& relativePath,
                             const std::string& target, const CopyResult& copy) {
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

void RecordingBackup::ItemDone(const BackupItem& item) {
    m_doneBytes += item.sizeBytes;
    ++m_itemsDone;
    if (m_statusBoard != nullptr) {
        ShowProgressBytes();
        const int items = static_cast<int>(m_items.size());
        // Percent by items, not bytes: 3 of 8 items gives 37. The loop calls this only once per
        // item, so items is at least 1.
        m_statusBoard->SetProgress(std::min(m_itemsDone * 100 / items, 100));
    }
}

void RecordingBackup::ShowProgressBytes() {
    if (m_statusBoard == nullptr) {
        return;
    }
    // A file being read back has its write half complete (size) plus the bytes read back. E.g.
    // 1000 done, a 400-byte file with 100 read back and 200 written of the next: halves is 700, so
    // 1350 is shown.
    std::uint64_t halves = m_writtenBytes;
    if (m_readBack) {
        const std::uint64_t size = m_readBack->item->sizeBytes;
        halves += size + std::min<std::uint64_t>(m_readBackBytes, size);
    }
    // Never backwards, and never past the total when a file grew.
    m_shownBytes = std::max(m_shownBytes, std::min(m_doneBytes + halves / 2, m_totalBytes));
    m_statusBoard->SetProgressBytes(m_shownBytes, m_totalBytes);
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
    // With nothing verified, neither file is written and recorded stays false.
    if (m_report.verified.empty()) {
        return;
    }
    BackupSummary summary;
    summary.startTime = startTime;
    // m_items is not empty here because at least one copy verified.
    summary.sourceFolder = m_items.front().rootFolder;
    summary.program = m_programName;
    for (const BackupItem& item : m_items) {
        // Each run is listed once, in the order it first appears.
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
    // backup-info.txt is appended only when the manifest was saved.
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
    // For a check, recorded means only that the manifest was read whole.
    report.recorded = !report.manifestDamaged;
    int checked = 0;
    for (const BackupItem& item : items) {
        // goOn sees the count before this item: 0 for the first item.
        if (goOn && !goOn(checked++)) {
            break;
        }
        BackedUpRecording card;
        card.path = item.source;
        card.relativePath = item.relativeFolder + item.name;
        card.copyPath = JoinPath(destination, card.relativePath);
        const std::string listed = manifest.DigestOf(card.relativePath);
        // The cheap tests come first. HashFile reads the whole source and runs only when the
        // manifest lists a digest and the copy exists.
        if (!listed.empty() && IdentifyFile(card.copyPath, &card.copy) &&
            HashFile(card.path, &card.sha256, &card.identity) && card.sha256 == listed &&
            card.copy.size == card.identity.size) {
            report.verified.push_back(std::move(card));
        }
    }
    return report;
}

}  // namespace tavrel
