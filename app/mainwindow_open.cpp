// OPEN: the folder of recordings to show, from the folder dialog, from the
// command line or dropped on the window, with a recording dropped to start.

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
#include "languagetable.h"
#include "mainwindow.h"
#include "playbackrules.h"
#include "recordingname.h"
#include "startpending.h"
#include "stringids.h"
#include "uimessagebox.h"
#include "videosurface.h"

namespace tavrel {

namespace {

// Ticks of the deferred start timer before the first recording starts.
constexpr int kFirstRecordingTicks = 5;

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

bool MainWindow::BeginOpen() {
    // The recordings listed now are about to start: not before they did.
    if (!m_catalog.Files().empty() && g_startPending.load() != 0) {
        return false;
    }
    HaltPlayback();
    SetRateIndex(kNormalRateIndex);
    return true;
}

void MainWindow::OpenFolderCommand() {
    if (!BeginOpen()) {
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
    if (!opening || !BeginOpen()) {
        return false;
    }
    OpenFolderStartingAt(opening->folder, opening->recording);
    return true;
}

void MainWindow::OpenFolderStartingAt(QString folder, const QString& recording) {
    AppSettings::Instance().SetLastFolder(folder);
    g_startPending.store(1);
    m_startGuardTimer.start();
    m_currentFolder = folder;
    if (folder.isEmpty()) {
        ReleaseStartPending();
        return;
    }

    m_catalog.ClearCatalog();
    m_videoSurface->SetOverlayShown(true);
    m_catalog.FillFromFolder(folder.toStdString());
    // The counter skips frames while it rises; the count it ends on shows.
    m_videoSurface->ShowFinalScanCounter(m_catalog.ScanCount());
    m_videoSurface->SetOverlayShown(false);
    // An unreadable folder is never mistaken for an empty one: the lists show
    // what could be read, and the box says what could not.
    const std::vector<std::string>& unreadable = m_catalog.UnreadableFolders();
    if (!unreadable.empty()) {
        ShowUiFailureReport(this, StringId::UnreadableFolders, static_cast<int>(unreadable.size()),
                            QString::fromStdString(unreadable.front()));
    }
    const int count = static_cast<int>(m_catalog.Files().size());
    if (count == 0) {
        ReleaseStartPending();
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
    m_tracks.ClearGroupTracks();
    m_tracks.PlotGroupTracks(m_catalog.GroupOfRecording(first));
    m_deferredIndex = first;
    m_deferredTicks = kFirstRecordingTicks;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (WhatOpens(DraggedPath(event->mimeData()))) {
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
