// OPEN: the folder of recordings to show, from the folder dialog or from the
// command line.

#include "appsettings.h"
#include "filedialogs.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "playbackrules.h"
#include "startpending.h"
#include "stringids.h"
#include "videosurface.h"

namespace tavrel {

namespace {

// Ticks of the deferred start timer before the first recording starts.
constexpr int kFirstRecordingTicks = 5;

}  // namespace

void MainWindow::OpenFolderCommand() {
    // The recordings listed now are about to start: not before they did.
    if (!m_catalog.Files().empty() && g_startPending.load() != 0) {
        return;
    }
    HaltPlayback();
    SetRateIndex(kNormalRateIndex);

    FolderPicker picker(this, LoadUiString(StringId::SelectFolder),
                        AppSettings::Instance().GetLastFolder());
    if (picker.exec() != FolderPicker::Ok) {
        return;
    }
    OpenFolder(picker.SelectedPath());
}

void MainWindow::OpenFolder(QString folder) {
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
    if (m_catalog.Files().empty()) {
        ReleaseStartPending();
        return;
    }

    m_tracks.ClearGroupTracks();
    m_tracks.PlotGroupTracks(m_catalog.GroupOfRecording(0));
    m_deferredIndex = 0;
    m_deferredTicks = kFirstRecordingTicks;
}

}  // namespace tavrel
