// The commands that keep the evidence: back up, delete and unlock the
// recordings of the ticked runs, and export the current track as KML and the
// current run as GPX.

#include <QFileInfo>

#include "documentsfolder.h"
#include "filedialogs.h"
#include "gpxexport.h"
#include "kmlexport.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "stringids.h"
#include "uimessagebox.h"

namespace tavrel {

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

void MainWindow::ReportFailures(StringId text) {
    const FailureReport& failures = m_fileOperations.Failures();
    if (failures.count == 0) {
        return;
    }
    ShowUiFailureReport(this, text, failures.count, QString::fromStdString(failures.firstPath));
}

void MainWindow::SaveCheckedAs() {
    if (!HasRecordingsElseSay()) {
        return;
    }
    HaltPlayback();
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
    if (!m_fileOperations.CopyCheckedTo(destination.toStdString())) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ReportFailures(StringId::CopyFailed);
}

void MainWindow::DeleteChecked() {
    if (!HasRecordingsElseSay()) {
        return;
    }
    HaltPlayback();
    if (ShowUiMessageBox(this, StringId::DeleteQuestion, StringId::DeleteCaption,
                         MessageBoxButtons::OkCancel) != MessageBoxAnswer::Ok) {
        return;
    }
    if (!m_fileOperations.DeleteChecked()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ReportFailures(StringId::DeleteFailed);
}

void MainWindow::UnlockChecked() {
    // Unlocking touches only the files' permissions: playback goes on.
    if (!HasRecordingsElseSay()) {
        return;
    }
    if (!m_fileOperations.UnlockChecked()) {
        ShowUiMessageBox(this, StringId::NothingTicked, StringId::ConfirmSelection);
        return;
    }
    ReportFailures(StringId::UnlockFailed);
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
