// The commands that keep the evidence: back up, delete and unlock the
// recordings of the ticked runs, and export the current track as KML and the
// current run as GPX.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QFileInfo>
#include <QMetaObject>

#include "documentsfolder.h"
#include "filedialogs.h"
#include "gpxexport.h"
#include "kmlexport.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "statusboard.h"
#include "stringids.h"
#include "uimessagebox.h"

namespace tavrel {

namespace {

// The status board as a backup on the job's thread sees it: its figures
// travel to the window's thread as the job's progress.
class QueuedBoard : public StatusBoardView {
public:
    explicit QueuedBoard(JobRunner& jobs) : m_jobs(jobs) {}
    void SetProgress(int percent) override { m_jobs.ReportProgress(percent); }
    // The window hides the board when the job has ended.
    void HideBoard() override {}

private:
    JobRunner& m_jobs;
};

// The overwrite question, put on the window's thread while the backup waits
// for the answer. A backup told to stop asks nothing more and gives up an
// answer still to come: the window may be waiting for the backup to end, so
// the backup must never wait for the window then.
class QueuedQuestions : public UserQuestions {
public:
    QueuedQuestions(MainWindow& window, const std::atomic<bool>& stopRequested)
        : m_window(window), m_stopRequested(stopRequested) {}
    bool ConfirmOverwrite(const std::string& path) override {
        struct Answer {
            std::mutex mutex;
            std::condition_variable given;
            bool answered = false;
            bool abandoned = false;
            bool replace = false;
        };
        const auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(
            &m_window,
            [answer, window = &m_window, path] {
                {
                    const std::lock_guard lock(answer->mutex);
                    if (answer->abandoned) {
                        return;
                    }
                }
                const bool replace = window->ConfirmOverwrite(path);
                const std::lock_guard lock(answer->mutex);
                answer->replace = replace;
                answer->answered = true;
                answer->given.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(answer->mutex);
        while (!answer->answered) {
            if (m_stopRequested.load()) {
                answer->abandoned = true;
                return false;
            }
            answer->given.wait_for(lock, std::chrono::milliseconds(50));
        }
        return answer->replace;
    }

private:
    MainWindow& m_window;
    const std::atomic<bool>& m_stopRequested;
};

}  // namespace

bool MainWindow::ConfirmOverwrite(const std::string& path) {
    return ShowUiMessageBox(this, StringId::OverwriteQuestion, StringId::OverwriteCaption,
                            MessageBoxButtons::OkCancel, MessageBoxIcon::None,
                            QString::fromStdString(path)) == MessageBoxAnswer::Ok;
}

bool MainWindow::HasRecordingsElseSay() {
    if (!m_catalog.Files().empty()) {
        return true;
    }
    ShowUiMessageBox(this, StringId::ListEmpty, StringId::OkButton);
    return false;
}

void MainWindow::ReportFailures(StringId text, const FailureReport& failures) {
    if (failures.count == 0) {
        return;
    }
    ShowUiFailureReport(this, text, failures.count, QString::fromStdString(failures.firstPath));
}

void MainWindow::SaveCheckedAs() {
    if (m_jobs.IsBusy() || !HasRecordingsElseSay()) {
        return;
    }
    m_playback.Halt();
    FolderPicker picker(this, LoadUiString(StringId::SelectFolder));
    if (picker.exec() != FolderPicker::Ok) {
        return;
    }
    const QString destination = picker.SelectedPath();
    if (!QFileInfo(destination).isDir()) {
        ShowUiMessageBox(this, StringId::FolderMissing, StringId::WarningCaption,
                         MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
        return;
    }
    std::vector<BackupItem> items = m_fileOperations.CheckedBackupItems();
    if (items.empty()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    // The backup holds its own list of files and never the catalog, and runs
    // on the job's thread; the board follows by queued signals, and a file
    // to be replaced is asked about here, on the window's thread.
    auto backup = std::make_shared<RecordingBackup>(std::move(items));
    auto board = std::make_shared<QueuedBoard>(m_jobs);
    auto questions = std::make_shared<QueuedQuestions>(*this, m_jobs.StopFlag());
    backup->BindStatusBoard(board.get());
    backup->BindQuestions(questions.get());
    backup->BindStopFlag(&m_jobs.StopFlag());
    m_statusBoard->SetProgress(0);
    m_jobs.Start([backup, destination = destination.toStdString()] { backup->CopyTo(destination); },
                 [this](int percent) { m_statusBoard->SetProgress(percent); },
                 [this, backup, board, questions] {
                     m_statusBoard->HideBoard();
                     if (!backup->WasStopped()) {
                         ReportFailures(StringId::CopyFailed, backup->Failures());
                     }
                 });
}

void MainWindow::DeleteChecked() {
    if (m_jobs.IsBusy() || !HasRecordingsElseSay()) {
        return;
    }
    m_playback.Halt();
    if (ShowUiMessageBox(this, StringId::DeleteQuestion, StringId::DeleteCaption,
                         MessageBoxButtons::OkCancel) != MessageBoxAnswer::Ok) {
        return;
    }
    if (!m_fileOperations.DeleteChecked()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ReportFailures(StringId::DeleteFailed, m_fileOperations.Failures());
}

void MainWindow::UnlockChecked() {
    // Unlocking touches only the files' permissions: playback goes on.
    if (m_jobs.IsBusy() || !HasRecordingsElseSay()) {
        return;
    }
    if (!m_fileOperations.UnlockChecked()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ReportFailures(StringId::UnlockFailed, m_fileOperations.Failures());
}

void MainWindow::ExportKmlCommand() {
    if (!HasRecordingsElseSay()) {
        return;
    }
    const KmlExportResult result = ExportKml(m_catalog, GetGpsLogFolder());
    ReportTrackExport(result.ok, result.path);
}

void MainWindow::ExportGpxCommand() {
    if (!HasRecordingsElseSay()) {
        return;
    }
    const GpxExportResult result = ExportRunGpx(m_catalog, GetGpsLogFolder());
    ReportTrackExport(result.ok, result.path);
}

void MainWindow::ReportTrackExport(bool ok, const std::string& path) {
    // The KML command's messages serve the GPX export too: both write a
    // track into the same folder.
    ShowUiMessageBox(this, ok ? StringId::KmlSaved : StringId::KmlFailed, StringId::KmlCaption,
                     MessageBoxButtons::Ok, MessageBoxIcon::None, QString::fromStdString(path));
}

}  // namespace tavrel
