// The commands that keep the evidence: back up, delete and unlock the
// recordings of the ticked runs, and export the current track as KML and the
// current run as GPX.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QFileInfo>
#include <QMetaObject>

#include "appsettings.h"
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
// travel to the window's thread as the job's progress. Once the copy tells
// its bytes, the figure follows them, so that it moves within a recording
// of gigabytes; between two files it is sent whatever the pace, so that the
// board never shows a stale figure while a question waits.
class QueuedBoard : public StatusBoardView {
public:
    explicit QueuedBoard(JobRunner& jobs) : m_jobs(jobs) {}
    void SetProgress(int percent) override {
        m_jobs.ReportProgress(m_bytesPercent >= 0 ? m_bytesPercent : percent);
    }
    void SetProgressBytes(std::uint64_t doneBytes, std::uint64_t totalBytes) override {
        if (totalBytes == 0) {
            return;
        }
        m_bytesPercent =
            static_cast<int>(std::min<std::uint64_t>(doneBytes * 100 / totalBytes, 100));
        m_jobs.ReportProgressAtPace(m_bytesPercent);
    }
    // The window hides the board when the job has ended.
    void HideBoard() override {}

private:
    JobRunner& m_jobs;
    int m_bytesPercent = -1;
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
    m_backupUnderWay = true;
    m_jobs.Start([backup, destination = destination.toStdString()] { backup->CopyTo(destination); },
                 [this](int percent) { m_statusBoard->SetProgress(percent); },
                 [this, backup, board, questions] {
                     m_backupUnderWay = false;
                     m_statusBoard->HideBoard();
                     if (backup->WasStopped()) {
                         return;
                     }
                     ReportFailures(StringId::CopyFailed, backup->Failures());
                     const BackupReport& report = backup->Report();
                     if (!report.verified.empty()) {
                         AppSettings::Instance().WriteBackupFolder(
                             QString::fromStdString(report.destination));
                     }
                     // A window closing asks nothing more.
                     if (report.EveryFileVerified() && !m_jobs.StopRequested()) {
                         OfferToDeleteBackedUp(report);
                     }
                 });
}

void MainWindow::OfferToDeleteBackedUp(const BackupReport& report) {
    const QString offer =
        FormatUiString(StringId::DeleteBackedUpOffer, {static_cast<int>(report.verified.size())},
                       QString::fromStdString(report.destination));
    if (ShowMessageBox(this, {offer, LoadUiString(StringId::DeleteCaption),
                              MessageBoxButtons::OkCancel, MessageBoxIcon::None}) !=
        MessageBoxAnswer::Ok) {
        return;
    }
    // Only the files whose copy verified, and only while they and their
    // copies are as they were then.
    m_fileOperations.DeleteCheckedBackedUp(report.verified);
    ShowRun(m_catalog.GroupOfRecording(m_catalog.CurrentFile()));
    ReportFailures(StringId::DeleteFailed, m_fileOperations.Failures());
    const int kept = m_fileOperations.KeptWithoutBackup();
    if (kept > 0) {
        ShowMessageBox(this, {FormatUiString(StringId::KeptWithoutBackup, {kept}),
                              LoadUiString(StringId::WarningCaption), MessageBoxButtons::Ok,
                              MessageBoxIcon::Exclamation});
    }
}

void MainWindow::DeleteChecked() {
    if (m_jobs.IsBusy() || !HasRecordingsElseSay()) {
        return;
    }
    m_playback.Halt();
    const QString backupFolder = AppSettings::Instance().ReadBackupFolder();
    std::vector<BackupItem> items = m_fileOperations.CheckedBackupItems();
    if (backupFolder.isEmpty() || items.empty()) {
        ConfirmAndDeleteChecked(QString());
        return;
    }
    // Whether the last backup still holds these recordings is known only by
    // reading them again, which takes a while on a large card: on the job's
    // thread, with the board.
    auto check = std::make_shared<BackupReport>();
    const int total = static_cast<int>(items.size());
    m_statusBoard->SetProgress(0);
    m_jobs.Start(
        [this, check, total, items = std::move(items), folder = backupFolder.toStdString()] {
            *check = CheckBackupOf(items, folder, [this, total](int checked) {
                m_jobs.ReportProgress(checked * 100 / total);
                return !m_jobs.StopRequested();
            });
        },
        [this](int percent) { m_statusBoard->SetProgress(percent); },
        [this, check] {
            m_statusBoard->HideBoard();
            if (m_jobs.StopRequested()) {
                return;
            }
            ConfirmAndDeleteChecked(
                FormatUiString(StringId::BackedUpNote,
                               {static_cast<int>(check->verified.size()), check->recordings},
                               QString::fromStdString(check->destination)));
        });
}

void MainWindow::ConfirmAndDeleteChecked(const QString& backupNote) {
    QString question = LoadUiString(StringId::DeleteQuestion);
    if (!backupNote.isEmpty()) {
        question += QStringLiteral("\n\n") + backupNote;
    }
    if (ShowMessageBox(this, {question, LoadUiString(StringId::DeleteCaption),
                              MessageBoxButtons::OkCancel, MessageBoxIcon::None}) !=
        MessageBoxAnswer::Ok) {
        return;
    }
    if (!m_fileOperations.DeleteChecked()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ShowRun(m_catalog.GroupOfRecording(m_catalog.CurrentFile()));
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
