#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalogviews.h"
#include "failurereport.h"
#include "recordingbackup.h"

namespace tavrel {

class RecordingCatalog;
class TrackPlotter;

// Copying, deleting and unlocking the recordings of the ticked groups
// (RecordingGroup::checked). The recordings and lists are the catalog's; after a deletion
// the run tracks are redrawn through the plotter. Holds only the bindings of
// the status board and the questions put to the user.
class RecordingFileOperations {
public:
    RecordingFileOperations(RecordingCatalog& catalog, TrackPlotter& tracks)
        : m_catalog(catalog), m_tracks(tracks) {}

    void BindStatusBoard(StatusBoardView* statusBoard) { m_statusBoard = statusBoard; }
    void BindQuestions(UserQuestions* questions) { m_questions = questions; }
    // The program named in each backup's backup-info.txt.
    void SetProgramName(std::string name) { m_programName = std::move(name); }

    // The recordings of the ticked groups, in list order, for a backup that
    // runs without the catalog; empty when no group is ticked.
    std::vector<BackupItem> CheckedBackupItems();

    // Each returns false when no group is ticked. What could not be done is
    // in Failures() afterwards: a backup that looks done must be done.
    // CopyCheckedTo runs a RecordingBackup; LastBackup() tells what it did.
    bool CopyCheckedTo(const std::string& destination);
    bool DeleteChecked();
    bool UnlockChecked();

    const BackupReport& LastBackup() const { return m_lastBackup; }

    // Which recordings of the ticked runs have a backup in destination that
    // is still identical (CheckBackupOf their items, on this thread).
    // Locked recordings count like the others. When no run is ticked,
    // `recordings` is 0.
    BackupReport CheckCheckedBackup(const std::string& destination);

    // Deletes the recordings of the ticked runs that are among backedUp, are
    // still what was hashed and whose very copy is still there, keeping
    // locked ones as DeleteChecked does. Any other recording is never
    // touched and is counted by KeptWithoutBackup(). False when no group is
    // ticked.
    bool DeleteCheckedBackedUp(const std::vector<BackedUpRecording>& backedUp);
    // The recordings the last DeleteCheckedBackedUp left because their
    // backup did not verify or they changed since.
    int KeptWithoutBackup() const { return m_keptWithoutBackup; }

    // The recordings the last operation could not copy, delete or unlock.
    // A locked recording left by a deletion, a file not overwritten and a
    // file that is its own destination are not failures.
    const FailureReport& Failures() const { return m_failures; }

private:
    // Deletes the ticked recordings that mayDelete(path) allows, from the last.
    bool DeleteCheckedWhere(const std::function<bool(const std::string&)>& mayDelete);

    RecordingCatalog& m_catalog;
    TrackPlotter& m_tracks;
    StatusBoardView* m_statusBoard = nullptr;
    UserQuestions* m_questions = nullptr;
    FailureReport m_failures;
    std::string m_programName = "tavrel";
    BackupReport m_lastBackup;
    int m_keptWithoutBackup = 0;
};

}  // namespace tavrel
