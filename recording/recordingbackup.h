#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "catalogviews.h"
#include "failurereport.h"

namespace tavrel {

// One recording a backup copies: where it is, and where below the
// destination it goes (the subfolders below the opened folder are repeated).
struct BackupItem {
    std::string source;
    std::string relativeFolder;  // each level followed by "/"; empty in the root
    std::string name;
};

// Copies recordings into a destination folder. It works from its own list
// of files, taken from the catalog when the command starts, and never reads
// the catalog again: it can run on a thread of its own while the window goes
// on. The status board and the questions are called on that thread.
class RecordingBackup {
public:
    explicit RecordingBackup(std::vector<BackupItem> items) : m_items(std::move(items)) {}

    void BindStatusBoard(StatusBoardView* statusBoard) { m_statusBoard = statusBoard; }
    void BindQuestions(UserQuestions* questions) { m_questions = questions; }
    // Once the flag reads true, the copy under way is abandoned (it leaves
    // nothing behind) and no further file is started.
    void BindStopFlag(const std::atomic<bool>* stopRequested) { m_stopRequested = stopRequested; }

    void CopyTo(const std::string& destination);

    // What could not be copied. A file not overwritten, a file that is its
    // own destination and the files left when stopped are not failures.
    const FailureReport& Failures() const { return m_failures; }
    bool WasStopped() const { return m_stopped; }

private:
    bool StopRequested() const;

    std::vector<BackupItem> m_items;
    StatusBoardView* m_statusBoard = nullptr;
    UserQuestions* m_questions = nullptr;
    const std::atomic<bool>* m_stopRequested = nullptr;
    FailureReport m_failures;
    bool m_stopped = false;
};

}  // namespace tavrel
