// OPEN: the folder of recordings to show, from the folder dialog, from the
// command line or dropped on the window, with a recording dropped to start.

#include <memory>
#include <optional>
#include <utility>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "appsettings.h"
#include "filedialogs.h"
#include "folderscan.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "recordingname.h"
#include "recordingscanner.h"
#include "stringids.h"
#include "uimessagebox.h"
#include "videosurface.h"

namespace tavrel {

namespace {

// What a path opens: a folder, or the folder of a file the camera's naming
// rules take for a recording (with that recording).
struct Opening {
    QString folder;
    QString recording;
};

std::optional<Opening> WhatOpens(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return Opening{info.absoluteFilePath(), QString()};
    }
    if (info.isFile() &&
        IsRecordingName(info.absolutePath().toStdString(), info.fileName().toStdString())
            .accepted) {
        return Opening{info.absolutePath(), info.absoluteFilePath()};
    }
    return std::nullopt;
}

// The first local file or folder dragged: only one card is opened at a time.
QString DraggedPath(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

}  // namespace

void MainWindow::OpenFolderCommand() {
    if (m_jobs.IsBusy() || !m_playback.BeginOpen()) {
        return;
    }
    FolderPicker picker(this, LoadUiString(StringId::SelectFolder),
                        AppSettings::Instance().GetLastFolder());
    if (picker.exec() != FolderPicker::Ok) {
        return;
    }
    OpenFolder(picker.SelectedPath());
}

void MainWindow::OpenFolder(QString folder) {
    OpenFolderStartingAt(std::move(folder), QString());
}

bool MainWindow::OpenPath(const QString& path) {
    const std::optional<Opening> opening = WhatOpens(path);
    if (!opening || m_jobs.IsBusy() || !m_playback.BeginOpen()) {
        return false;
    }
    OpenFolderStartingAt(opening->folder, opening->recording);
    return true;
}

void MainWindow::OpenFolderStartingAt(QString folder, const QString& recording) {
    AppSettings::Instance().SetLastFolder(folder);
    ++m_openNumber;
    m_playback.HoldStartsForOpen();
    if (folder.isEmpty()) {
        m_playback.StartAfterOpen(-1);
        return;
    }

    // The emptied lists and graph are painted with the window's next paint:
    // the scan no longer holds the window's thread.
    m_catalog.ClearCatalog();
    ForgetRunEvents();
    m_videoSurface->SetOverlayShown(true);
    // The scan runs on the job's thread into a result of its own; the
    // catalog takes it on this thread once it is complete.
    auto scan = std::make_shared<FolderScan>();
    const std::string path = folder.toStdString();
    m_jobs.Start(
        [this, scan, path] {
            *scan = ScanFolder(path, RecordingScanner::kDefaultReaders,
                               [this](int before) { m_jobs.ReportProgressAtPace(before + 1); });
        },
        [this](int count) { m_videoSurface->ShowScanCounter(count); },
        [this, scan, recording] { FinishOpen(std::move(*scan), recording); });
}

void MainWindow::FinishOpen(FolderScan scan, const QString& recording) {
    // The count the scan ended on is the counter's last, whatever the pace
    // of the reports; the overlay goes with the same paint.
    m_videoSurface->ShowScanCounter(scan.examinedCount);
    m_videoSurface->SetOverlayShown(false);
    m_catalog.AdoptScan(std::move(scan));
    // An unreadable folder is never mistaken for an empty one: the lists show
    // what could be read, and the box says what could not.
    const std::vector<std::string>& unreadable = m_catalog.UnreadableFolders();
    if (!unreadable.empty()) {
        ShowUiFailureReport(this, StringId::UnreadableFolders, static_cast<int>(unreadable.size()),
                            QString::fromStdString(unreadable.front()));
    }
    const int count = static_cast<int>(m_catalog.Files().size());
    if (count == 0) {
        m_playback.StartAfterOpen(-1);
        return;
    }

    // The recording asked for, when the scan kept it; else the first.
    int first = 0;
    if (!recording.isEmpty()) {
        const QFileInfo wanted(recording);
        for (int index = 0; index < count; ++index) {
            if (QFileInfo(QString::fromStdString(m_catalog.PathOf(index))) == wanted) {
                first = index;
                break;
            }
        }
    }
    ShowRun(m_catalog.GroupOfRecording(first));
    m_playback.StartAfterOpen(first);
}

void MainWindow::DrawRunTracksWhenRead(int group) {
    const int openNumber = m_openNumber;
    const int clears = m_tracks.RunTrackClears();
    m_backgroundReader.Read<RunTracks>(
        [sources = m_tracks.RunTrackSources(group)] { return ReadRunTracks(sources); },
        [this, openNumber, clears](const RunTracks& tracks) {
            if (openNumber == m_openNumber && clears == m_tracks.RunTrackClears()) {
                m_tracks.DrawRunTracks(tracks);
            }
        });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a scan or a backup runs, the cursor says nothing can be dropped.
    if (!m_jobs.IsBusy() && WhatOpens(DraggedPath(event->mimeData()))) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = DraggedPath(event->mimeData());
    if (!WhatOpens(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has ended: the file manager that dragged waits for its
    // answer, and the scan may take a while.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}

}  // namespace tavrel
