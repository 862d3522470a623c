#pragma once

#include <string>

#include "catalogviews.h"

namespace tavrel {

class RecordingCatalog;
class TrackPlotter;

// Copying, deleting and unlocking the recordings of the groups ticked in the
// group list. The recordings and lists are the catalog's; after a deletion
// the run tracks are redrawn through the plotter. Holds only the bindings of
// the status board and the questions put to the user.
class RecordingFileOperations {
public:
    RecordingFileOperations(RecordingCatalog& catalog, TrackPlotter& tracks)
        : m_catalog(catalog), m_tracks(tracks) {}

    void BindStatusBoard(StatusBoardView* statusBoard) { m_statusBoard = statusBoard; }
    void BindQuestions(UserQuestions* questions) { m_questions = questions; }

    // Each returns false when no group is ticked. What could not be done is
    // in Failures() afterwards: a backup that looks done must be done.
    bool CopyCheckedTo(const std::string& destination);
    bool DeleteChecked();
    bool UnlockChecked();

    // The recordings the last operation could not copy, delete or unlock.
    // A locked recording left by a deletion, a file not overwritten and a
    // file that is its own destination are not failures.
    struct FailureReport {
        int count = 0;
        std::string firstPath;  // the recording's own path
    };
    const FailureReport& Failures() const { return m_failures; }

private:
    void NoteFailure(const std::string& path);

    RecordingCatalog& m_catalog;
    TrackPlotter& m_tracks;
    StatusBoardView* m_statusBoard = nullptr;
    UserQuestions* m_questions = nullptr;
    FailureReport m_failures;
};

}  // namespace tavrel
