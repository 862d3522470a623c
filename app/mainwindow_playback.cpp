// Playback: starting recordings, the transport buttons, the playback rate
// shown on the picture, seeking, volume, snapshots and the half turn.

#include <QFileInfo>

#include "appsettings.h"
#include "filedialogs.h"
#include "gsensorgraph.h"
#include "logging.h"
#include "mainwindow.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "playbackrules.h"
#include "positionslider.h"
#include "startpending.h"
#include "stringids.h"
#include "uimessagebox.h"
#include "videosurface.h"

namespace tavrel {

namespace {

constexpr int kMarqueeRefreshes = 10;

}  // namespace

int MainWindow::CurrentRecording() const {
    return ClampedRecording(m_catalog.CurrentFile(), static_cast<int>(m_catalog.Files().size()));
}

void MainWindow::StartRecordingAt(int index) {
    m_oncePlaying.reset();
    // Nothing to start is not a start: the engine is never handed an empty
    // medium, and the next start is not held back.
    if (!m_catalog.SelectRecording(index)) {
        ReleaseStartPending();
        return;
    }
    m_tracks.LoadRecordingTelemetry(index);
    const std::string path = m_catalog.PathOf(index);
    if (path.empty()) {
        ReleaseStartPending();
        return;
    }
    m_currentPath = path;
    m_player.OpenMedia(m_currentPath);
    PlaceVideo();
    m_player.Play();
    StartMarqueeRefresh();
    // Without the engine no time report ever ends the start.
    if (!m_player.IsLoaded()) {
        ReleaseStartPending();
    }
}

void MainWindow::ReleaseStartPending() {
    g_startPending.store(0);
    m_startGuardTimer.stop();
}

void MainWindow::HaltPlayback() {
    m_pendingSeekMs.store(0);
    CancelPendingStarts();
    ReleaseStartPending();
    m_player.Stop();
    SetPlayLook(false);
}

void MainWindow::UpdateRateMarquee() {
    int width = 0;
    int height = 0;
    if (!m_catalog.CurrentVideoSize(width, height)) {
        height = 0;
    }
    const PlaybackRate& rate = kPlaybackRates[m_rateIndex];
    m_player.ShowMarquee(rate.label, MarqueeSize(height), rate.rate != 1.0);
}

void MainWindow::StartMarqueeRefresh() {
    // The engine only draws text on a picture it already shows: the label is
    // given again for a while after a start.
    UpdateRateMarquee();
    m_marqueeTicks = kMarqueeRefreshes;
    m_marqueeTimer.start();
}

void MainWindow::OnMarqueeTick() {
    UpdateRateMarquee();
    if (m_marqueeTicks > 0) {
        --m_marqueeTicks;
    } else {
        m_marqueeTimer.stop();
    }
}

void MainWindow::OnDeferredStartTick() {
    if (m_deferredTicks == 0 || m_deferredTicks == -1) {
        return;
    }
    --m_deferredTicks;
    if (m_deferredTicks == 0 && m_deferredIndex != -1) {
        StartRecordingAt(m_deferredIndex);
    }
}

void MainWindow::OnSeekTick() {
    const std::int64_t targetMs = m_pendingSeekMs.load();
    if (targetMs == 0) {
        return;
    }
    m_player.SetTime(targetMs);
    m_tracks.ReplotDrivenPath(static_cast<std::uint32_t>(targetMs));
    m_pendingSeekMs.store(0);
}

void MainWindow::OnStartGuardElapsed() {
    // The engine never reported a playing time for the last start.
    g_startPending.store(0);
}

void MainWindow::CancelPendingStarts() {
    m_deferredIndex = -1;
    m_deferredTicks = 0;
    m_marqueeTimer.stop();
    m_oncePlaying.reset();
}

void MainWindow::OnRecordingActivated(int index) {
    if (g_startPending.load() != 0 || index == -1) {
        return;
    }
    const int previous = CurrentRecording();
    HaltPlayback();
    if (m_catalog.SelectRecording(index)) {
        StartFromList(index, previous);
    }
}

void MainWindow::OnRunActivated(int row) {
    if (g_startPending.load() != 0 || row == -1) {
        return;
    }
    const int previous = CurrentRecording();
    HaltPlayback();
    // A run the catalog refuses starts the recording that was current.
    m_catalog.SelectGroup(row);
    const int first = CurrentRecording();
    if (first != -1) {
        StartFromList(first, previous);
    }
}

void MainWindow::StartFromList(int index, int previous) {
    // Further double clicks wait for this start's first playing time.
    g_startPending.store(1);
    m_startGuardTimer.start();
    m_tracks.UpdateGroupTracks(index, previous);
    StartRecordingAt(index);
}

void MainWindow::OnSeekRequested(int position) {
    RequestSeek(SeekTargetMs(position, m_player.GetLength()));
}

void MainWindow::RequestSeek(std::int64_t targetMs) {
    m_pendingSeekMs.store(targetMs);
    // The displays jump at once; the engine follows on the next seek tick.
    ShowFixResult(m_catalog.Telemetry().SyncDisplaysToTime(static_cast<std::uint64_t>(targetMs),
                                                           m_gsensorEnabled, m_mapEnabled));
}

void MainWindow::OnVolumeMoved(int position) {
    m_player.SetVolume(2 * position);
}

void MainWindow::SetPlayLook(bool showsPause) {
    m_playButton->SetLook(showsPause, false);
}

void MainWindow::Play() {
    m_pendingSeekMs.store(0);
    m_oncePlaying.reset();
    m_gsensorGraph->SetStopped(false);
    m_gsensorGraph->RepaintNow();
    // Nothing current: the list is empty, its first recording has not
    // started yet, or the recording that played was deleted.
    if (m_catalog.Files().empty() || m_catalog.CurrentFile() == -1) {
        SetPlayLook(false);
        return;
    }
    if (m_player.IsLoaded() && m_player.IsPlaying()) {
        m_player.Pause();
        return;
    }
    m_player.Play();
    StartMarqueeRefresh();
}

void MainWindow::Stop() {
    m_pendingSeekMs.store(0);
    // Whatever was starting will not: the lists take double clicks again.
    CancelPendingStarts();
    ReleaseStartPending();
    SetPlayLook(false);
    m_player.Stop();
    SetRateIndex(kNormalRateIndex);
    m_positionSlider->setValue(0);
    m_gsensorGraph->SetPosition(0);
    m_gsensorGraph->SetStopped(true);
    m_gsensorGraph->RepaintNow();
}

void MainWindow::SetRateIndex(int index) {
    m_rateIndex = index;
    m_player.SetRate(static_cast<float>(kPlaybackRates[m_rateIndex].rate));
}

void MainWindow::Faster() {
    SetRateIndex(FasterRateIndex(m_rateIndex));
    UpdateRateMarquee();
}

void MainWindow::Slower() {
    SetRateIndex(SlowerRateIndex(m_rateIndex));
    UpdateRateMarquee();
}

void MainWindow::ToggleAutoPlayNext() {
    // The button shows its other picture by itself: that one means off.
    m_autoPlayNext = !m_autoPlayNext;
}

void MainWindow::ApplyMute() {
    // The button has turned to its other picture already: that one is muted.
    m_player.SetMute(m_muteButton->ShowAlt());
}

void MainWindow::TakeSnapshot() {
    if (m_catalog.Files().empty()) {
        ShowUiMessageBox(this, StringId::ListEmpty, StringId::OkButton);
        return;
    }
    const bool wasPlaying = m_player.IsLoaded() && m_player.IsPlaying();
    if (wasPlaying) {
        m_player.Pause();
    }
    const QString path = AskSnapshotPath(nullptr);
    if (!path.isEmpty() && !m_player.TakeSnapshot(path.toStdString(), SnapshotFacts())) {
        qCWarning(lcFiles) << "No snapshot could be written to" << path;
        ShowUiMessageBox(this, StringId::SnapshotFailed, StringId::WarningCaption,
                         MessageBoxButtons::Ok, MessageBoxIcon::Exclamation, path);
    }
    if (wasPlaying) {
        m_player.Play();
    }
}

SnapshotMetadata MainWindow::SnapshotFacts() const {
    SnapshotMetadata facts;
    const int current = CurrentRecording();
    if (current < 0) {
        return facts;
    }
    facts.SetFrameTime(m_catalog.Files()[current].info.startTime, m_player.GetTime());
    // Where the displays say the car is, and only while the GPS indicator
    // says that is a fix: no place at all rather than a stale one.
    const RecordingTelemetry& telemetry = m_catalog.Telemetry();
    const std::optional<GpsRecord> fix = telemetry.ShownFix();
    if (fix && m_gpsIndicator->IsActive() && telemetry.SourcePath() == m_catalog.PathOf(current)) {
        facts.SetFix(*fix);
    }
    return facts;
}

void MainWindow::PlayThenSeek(std::int64_t atMs, bool pause) {
    m_player.Play();
    if (m_player.IsLoaded()) {
        m_oncePlaying = OncePlaying{m_player.MediaTag(), atMs, pause};
    }
}

void MainWindow::Rotate180() {
    m_rotate180 = !m_rotate180;
    enum class Resume { Playing, Paused, Stopped };
    Resume resume = Resume::Stopped;
    if (m_player.IsLoaded()) {
        if (m_player.IsPlaying()) {
            resume = Resume::Playing;
        } else if (m_player.IsPaused()) {
            resume = Resume::Paused;
        }
    }
    const std::int64_t timeMs = m_player.GetTime();
    m_player.Stop();
    CancelPendingStarts();
    m_player.RecreateEngine(m_rotate180 ? 1 : 0);
    if (m_player.IsLoaded()) {
        m_player.SetVideoWindow(m_videoSurface->winId());
        // A new engine starts at normal speed; the user's rate stays.
        m_player.SetRate(static_cast<float>(kPlaybackRates[m_rateIndex].rate));
    }
    if (m_catalog.Files().empty()) {
        return;
    }
    const int index = CurrentRecording();
    m_tracks.LoadRecordingTelemetry(index);
    const std::string path = m_catalog.CurrentPath();
    if (path.empty()) {
        return;
    }
    PlaceVideo();
    m_currentPath = path;
    m_player.OpenMedia(m_currentPath);
    PlaceVideo();
    switch (resume) {
        case Resume::Playing:
            SetPlayLook(true);
            PlayThenSeek(timeMs, false);
            break;
        case Resume::Paused:
            SetPlayLook(false);
            PlayThenSeek(timeMs, true);
            break;
        case Resume::Stopped:
            m_player.Stop();
            SetPlayLook(false);
            break;
    }
}

}  // namespace tavrel
