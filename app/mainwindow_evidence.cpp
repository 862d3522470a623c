// An evidence package: what an assessor hands over about a moment of a run,
// made on the job's thread with the status board following it.

#include <optional>
#include <string>

#include <QDir>
#include <QFileInfo>

#include "appsettings.h"
#include "catalogevidence.h"
#include "documentsfolder.h"
#include "filedialogs.h"
#include "languagetable.h"
#include "listcelltext.h"
#include "mainwindow.h"
#include "mapview.h"
#include "pdfevidencereport.h"
#include "spandialog.h"
#include "uimessagebox.h"

namespace tavrel {

namespace {

// About a minute either side is what police forces and insurers ask for.
constexpr int kEvidenceSecondsAround = 60;

// A name for the package in the chosen folder that nothing has yet: a
// package never merges into a folder already there.
QString NewPackagePath(const QString& folder, std::int64_t incidentTime) {
    const QString name =
        QStringLiteral("Evidence ") + LocalTimeText(incidentTime, "%Y-%m-%d %H-%M-%S");
    const QDir parent(folder);
    QString path = parent.filePath(name);
    for (int copy = 2; QFileInfo::exists(path); ++copy) {
        path = parent.filePath(name + QStringLiteral(" (%1)").arg(copy));
    }
    return path;
}

}  // namespace

void MainWindow::MakeEvidenceOfMomentShown() {
    if (!CanWriteRunVideo()) {
        return;
    }
    const int current = m_playback.CurrentRecording();
    const int group = m_catalog.GroupOfRecording(current);
    MakeEvidenceAround(group, CurrentRunMs(m_catalog.Groups()[group].first));
}

void MainWindow::MakeEvidenceOfEvent(int row) {
    const std::vector<RunEvent>& events = m_runEvents.Events();
    if (row < 0 || row >= static_cast<int>(events.size()) || m_runEventsGroup == -1) {
        return;
    }
    const RunEvent& event = events[static_cast<std::size_t>(row)];
    std::uint64_t atRunMs = event.peakMs;
    for (int index = m_catalog.Groups()[m_runEventsGroup].first; index < event.recordingIndex;
         ++index) {
        atRunMs += m_catalog.Files()[index].info.lengthMs;
    }
    MakeEvidenceAround(m_runEventsGroup, atRunMs);
}

void MainWindow::MakeEvidenceAround(int group, std::uint64_t atRunMs) {
    if (m_jobs.IsBusy()) {
        return;
    }
    const QString title = LoadUiString(StringId::EvidencePackageItem);
    SpanDialog span(this, {title, LoadUiString(StringId::EvidenceSecondsBefore),
                           LoadUiString(StringId::EvidenceSecondsAfter), kEvidenceSecondsAround,
                           kEvidenceSecondsAround});
    if (span.exec() != QDialog::Accepted) {
        return;
    }
    FolderPicker picker(this, title, QString::fromStdString(DocumentsFolder()));
    if (picker.exec() != FolderPicker::Ok) {
        return;
    }

    EvidenceRequest request = EvidenceRequestForRun(
        m_catalog, static_cast<std::size_t>(group), atRunMs,
        std::uint64_t{1000} * span.SecondsBefore(), std::uint64_t{1000} * span.SecondsAfter());
    request.preset = m_eventPreset;
    const std::int64_t incidentTime =
        m_catalog.Files()[m_catalog.Groups()[group].first].info.startTime +
        static_cast<std::int64_t>(atRunMs / 1000);
    const QString path = NewPackagePath(picker.SelectedPath(), incidentTime);
    request.destination = QDir::toNativeSeparators(path).toStdString();
    // The map as the user sees it: the run's route with the marker where it is.
    EvidenceReportWriter writeReport =
        PdfEvidenceReportWriter(m_mapView->grab().toImage(), AppSettings::Instance().LanguageId());

    StartWritingJob(
        [request = std::move(request), writeReport = std::move(writeReport)](
            const BytesProgress& progress, const std::atomic<bool>* stop) {
            const EvidenceResult result = MakeEvidencePackage(
                request, writeReport,
                [&](const EvidenceProgress& made) { progress(made.doneBytes, made.totalBytes); },
                stop);
            return result.ok ? std::optional<std::string>() : result.error;
        },
        {FormatUiString(StringId::EvidenceSaved, {}, path),
         FormatUiString(StringId::EvidenceFailed, {}, path), title});
}

}  // namespace tavrel
