// What the media engine reports, on the user-interface thread.

#include <QCoreApplication>

#include "gsensorgraph.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "pictureindicator.h"
#include "playbackrules.h"
#include "positionslider.h"
#include "stringmodule.h"

namespace tavrel {

void MainWindow::OnEngineError() {
    // The platform lookup, not the interface language, as for every text
    // the engine's failures show.
    ShowMessageBox(this,
                   {LoadPlatformString(StringId::PlayerError), QCoreApplication::applicationName(),
                    MessageBoxButtons::Ok, MessageBoxIcon::None});
}

void MainWindow::OnNoFix() {
    m_gpsIndicator->SetActive(false);
}

void MainWindow::ShowFixResult(int syncResult) {
    m_gpsIndicator->SetActive(syncResult == 1);
}

void MainWindow::OnTimeChanged(qint64 timeMs) {
    // A report the engine sent before the user asked for a seek would pull
    // the displays back to the old time.
    if (m_pendingSeekMs.load() != 0) {
        return;
    }
    ShowFixResult(m_catalog.Telemetry().SyncDisplaysToTime(static_cast<std::uint64_t>(timeMs),
                                                           m_gsensorEnabled, m_mapEnabled));
}

void MainWindow::OnPositionChanged(qint64 timeMs) {
    // The thumb is the user's while it is dragged and until the engine has
    // gone where it was put.
    if (m_positionSlider->IsDragging() || m_pendingSeekMs.load() != 0) {
        return;
    }
    m_positionSlider->setValue(SliderPosition(timeMs, m_player.GetLength()));
}

void MainWindow::OnPlayerState(LibVlcPlayer::State state, int mediaTag) {
    // A report on the medium played before says nothing about this one.
    if (mediaTag != m_player.MediaTag()) {
        return;
    }
    const bool ours = m_oncePlaying && m_oncePlaying->mediaTag == mediaTag;
    if (state == LibVlcPlayer::State::Paused) {
        SetPlayLook(false);
        // A seek given in the moment the engine began to play can be lost
        // when the machine is busy: paused, the picture goes where it was
        // asked to be once more.
        if (ours && m_oncePlaying->pausing) {
            m_player.SetTime(m_oncePlaying->seekMs);
            m_oncePlaying.reset();
        }
        return;
    }
    SetPlayLook(true);
    if (!ours || m_oncePlaying->pausing) {
        m_oncePlaying.reset();
        return;
    }
    // Seeking first: the engine's pause is a toggle, and only while it plays
    // does it mean pause.
    m_player.SetTime(m_oncePlaying->seekMs);
    if (!m_oncePlaying->pause) {
        m_oncePlaying.reset();
        return;
    }
    m_player.Pause();
    m_positionSlider->setValue(SliderPosition(m_oncePlaying->seekMs, m_player.GetLength()));
    m_oncePlaying->pausing = true;
}

void MainWindow::OnPlayerEnd(int mediaTag) {
    // An end still queued when the user started another recording, or
    // stopped this one, is not the end of playback.
    if (mediaTag != m_player.MediaTag() || !m_player.IsPlaying()) {
        return;
    }
    const int count = static_cast<int>(m_catalog.Files().size());
    const int current = CurrentRecording();
    if (!m_autoPlayNext) {
        // The recording that ended waits at its start.
        m_player.Stop();
        PlayThenSeek(0, true);
        m_positionSlider->setValue(0);
        m_gsensorGraph->SetPosition(0);
        return;
    }
    if (count == 0) {
        return;
    }
    const EndOfRecording end = NextAfterEnd(
        current, count, [this](int index) { return m_catalog.GroupOfRecording(index); });
    if (end.redrawsRunTracks) {
        m_tracks.ClearGroupTracks();
        m_tracks.PlotGroupTracks(m_catalog.GroupOfRecording(end.next));
    }
    if (!end.wrapsToFirst) {
        StartRecordingAt(end.next);
        return;
    }
    // After the last recording the first waits at its start.
    m_oncePlaying.reset();
    m_player.Stop();
    m_catalog.SelectRecording(0);
    m_tracks.LoadRecordingTelemetry(0);
    m_currentPath = m_catalog.PathOf(0);
    m_player.OpenMedia(m_currentPath);
    PlaceVideo();
    PlayThenSeek(0, true);
    m_positionSlider->setValue(0);
}

}  // namespace tavrel
