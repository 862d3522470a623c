#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "catalogviews.h"
#include "failurereport.h"
#include "filecopy.h"

namespace tavrel {

class BackupManifest;

// One recording a backup copies: where it is, and where below the
// destination it goes (the subfolders below the opened folder are repeated).
struct BackupItem {
    std::string source;
    std::string relativeFolder;  // each level followed by "/"; empty in the root
    std::string name;
    std::string rootFolder;       // the opened folder, as backup-info.txt names it
    int run = 0;                  // the number of its run
    std::uint64_t sizeBytes = 0;  // as the scan found it: the measure of progress
};

// A card recording whose copy verified, as it was when it was hashed, and
// its copy.
struct BackedUpRecording {
    std::string path;
    std::string relativePath;
    std::string copyPath;
    std::string sha256;
    FileIdentity identity;
    FileIdentity copy;
};

struct BackupReport {
    std::string destination;
    int recordings = 0;  // to be backed up
    std::vector<BackedUpRecording> verified;
    int notCopied = 0;  // not to be overwritten, or the destination was the file itself
    // The destination's manifest was damaged or unreadable: nothing was
    // copied, and the manifest was left for someone to look at.
    bool manifestDamaged = false;
    // The manifest and backup-info.txt were written; for a check, the
    // manifest was read whole.
    bool recorded = false;

    // Every recording was copied, verified and recorded.
    bool EveryFileVerified() const {
        return recorded && static_cast<int>(verified.size()) == recordings;
    }
};

// Copies recordings into a destination folder and proves each copy (see
// CopyFileVerified). The files that verified are merged into the
// destination's manifest-sha256.txt and the backup is added to its
// backup-info.txt; a copy that did not verify is neither left nor listed.
// It works from its own list of files, taken from the catalog when the
// command starts, and never reads the catalog again: it can run on a thread
// of its own while the window goes on. The status board and the questions
// are called on that thread.
class RecordingBackup {
public:
    explicit RecordingBackup(std::vector<BackupItem> items) : m_items(std::move(items)) {}

    void BindStatusBoard(StatusBoardView* statusBoard) { m_statusBoard = statusBoard; }
    void BindQuestions(UserQuestions* questions) { m_questions = questions; }
    // Once the flag reads true, the copy under way is abandoned (it leaves
    // nothing behind) and no further file is started; the copies made so
    // far are recorded.
    void BindStopFlag(const std::atomic<bool>* stopRequested) { m_stopRequested = stopRequested; }
    // The program named in backup-info.txt.
    void SetProgramName(std::string name) { m_programName = std::move(name); }

    void CopyTo(const std::string& destination);

    // What could not be copied, verified or recorded. A file not
    // overwritten, a file that is its own destination and the files left
    // when stopped are not failures.
    const FailureReport& Failures() const { return m_failures; }
    bool WasStopped() const { return m_stopped; }
    const BackupReport& Report() const { return m_report; }

private:
    // A copy read back and verified on a thread of its own while the next
    // file is written, so that the disk and both processors stay busy.
    struct ReadBack {
        const BackupItem* item;
        std::string relativePath;
        std::string target;
        std::future<CopyResult> result;
    };

    bool StopRequested() const;
    void CopyOne(const BackupItem& item, const std::string& destination);
    // Waits for the copy being read back, if any, and reports it; the
    // reports keep the order of the items.
    void FinishReadBack();
    void Report(const BackupItem& item, const std::string& relativePath, const std::string& target,
                const CopyResult& copy);
    void ItemDone(const BackupItem& item);
    // Progress in bytes covers the copy and the read-back of each file,
    // half each.
    void ShowProgressBytes();
    // Drops the copies no longer in the destination, as failures, then
    // writes the manifest and backup-info.txt.
    void Record(const std::string& destination, BackupManifest& manifest, std::int64_t startTime);

    std::vector<BackupItem> m_items;
    StatusBoardView* m_statusBoard = nullptr;
    UserQuestions* m_questions = nullptr;
    const std::atomic<bool>* m_stopRequested = nullptr;
    std::string m_programName = "tavrel";
    FailureReport m_failures;
    BackupReport m_report;
    bool m_stopped = false;

    // Held while a backup runs: one set for the file written, one for the
    // copy read back meanwhile.
    std::optional<CopyBuffers> m_writeBuffers;
    std::optional<CopyBuffers> m_readBackBuffers;
    std::optional<ReadBack> m_readBack;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_doneBytes = 0;                   // of the items done, as the scan found them
    std::uint64_t m_writtenBytes = 0;                // of the file being written
    std::atomic<std::uint64_t> m_readBackBytes = 0;  // of the copy being read back
    std::uint64_t m_shownBytes = 0;
    int m_itemsDone = 0;
};

// Which of the items have a backup in destination that is still identical:
// the manifest lists the item's path with the digest of the card file, read
// again now, and the copy is there with its size. It reads every card file
// and never the catalog, so it can run on a thread of its own. goOn, when
// given, is called before each item with the number of items checked so
// far; once it returns false the check ends with what it has found.
BackupReport CheckBackupOf(const std::vector<BackupItem>& items, const std::string& destination,
                           const std::function<bool(int checked)>& goOn = {});

}  // namespace tavrel
