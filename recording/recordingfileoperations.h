#pragma once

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

    // The recordings of the ticked groups, in list order, for a backup that
    // runs without the catalog; empty when no group is ticked.
    std::vector<BackupItem> CheckedBackupItems();

    // Each returns false when no group is ticked. What could not be done is
    // in Failures() afterwards: a backup that looks done must be done.
    bool CopyCheckedTo(const std::string& destination);
    bool DeleteChecked();
    bool UnlockChecked();

    // The recordings the last operation could not copy, delete or unlock.
    // A locked recording left by a deletion, a file not overwritten and a
    // file that is its own destination are not failures.
    const FailureReport& Failures() const { return m_failures; }

private:
    RecordingCatalog& m_catalog;
    TrackPlotter& m_tracks;
    StatusBoardView* m_statusBoard = nullptr;
    UserQuestions* m_questions = nullptr;
    FailureReport m_failures;
};

}  // namespace tavrel
