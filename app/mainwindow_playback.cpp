// Playback as the window shows it: the transport controls wired to the
// playback controller, and what the controller shows in return.

#include <QCoreApplication>

#include "filedialogs.h"
#include "gsensorgraph.h"
#include "logging.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "positionslider.h"
#include "recordinglist.h"
#include "runlist.h"
#include "stringids.h"
#include "stringmodule.h"
#include "uimessagebox.h"
#include "videosurface.h"
#include "volumeslider.h"

namespace tavrel {

void MainWindow::ConnectPlayback() {
    PlaybackController* playback = &m_playback;
    connect(m_playButton, &PictureButton::clicked, playback, &PlaybackController::Play);
    connect(m_stopButton, &PictureButton::clicked, playback, &PlaybackController::Stop);
    connect(m_fasterButton, &PictureButton::clicked, playback, &PlaybackController::Faster);
    connect(m_slowerButton, &PictureButton::clicked, playback, &PlaybackController::Slower);
    connect(m_loopButton, &PictureButton::clicked, this, &MainWindow::ToggleAutoPlayNext);
    connect(m_muteButton, &PictureButton::clicked, this, &MainWindow::ApplyMute);
    connect(m_snapshotButton, &PictureButton::clicked, this, &MainWindow::TakeSnapshot);
    connect(m_rotateButton, &PictureButton::clicked, playback, &PlaybackController::Rotate180);
    connect(m_runList, &RunList::runActivated, playback, &PlaybackController::ActivateRun);
    connect(m_recordingList, &RecordingList::recordingActivated, playback,
            &PlaybackController::ActivateRecording);
    connect(m_positionSlider, &PositionSlider::seekRequested, playback,
            &PlaybackController::SeekToSliderPosition);
    connect(m_volumeSlider, &VolumeSlider::volumeMoved, this, &MainWindow::OnVolumeMoved);

    connect(playback, &PlaybackController::playLookChanged, this, &MainWindow::SetPlayLook);
    connect(playback, &PlaybackController::fixShown, m_gpsIndicator, &PictureIndicator::SetActive);
    connect(playback, &PlaybackController::sliderPositionChanged, this,
            &MainWindow::ShowSliderPosition);
    connect(playback, &PlaybackController::mediaOpened, this, &MainWindow::PlaceVideo);
    connect(playback, &PlaybackController::mediaOpened, this, &MainWindow::ShowRecordingEvents);
    connect(playback, &PlaybackController::runChanged, this, &MainWindow::ShowRun);
    connect(playback, &PlaybackController::engineError, this, &MainWindow::OnEngineError);
    // The engine's window has gone with its last picture; what lay under it
    // is the surface's own, which the X server does not ask to be painted.
    connect(playback, &PlaybackController::engineStopped, m_videoSurface,
            qOverload<>(&QWidget::update));
}

void MainWindow::OnEngineError() {
    // The platform lookup, not the interface language, as for every text
    // the engine's failures show.
    ShowMessageBox(this,
                   {LoadPlatformString(StringId::PlayerError), QCoreApplication::applicationName(),
                    MessageBoxButtons::Ok, MessageBoxIcon::None});
}

void MainWindow::ShowSliderPosition(int position) {
    // The thumb is the user's while it is dragged.
    if (!m_positionSlider->IsDragging()) {
        m_positionSlider->setValue(position);
    }
}

void MainWindow::SetPlayLook(bool showsPause) {
    m_playButton->SetLook(showsPause, false);
}

void MainWindow::ToggleAutoPlayNext() {
    // The button shows its other picture by itself: that one means off.
    m_playback.SetAutoPlayNext(!m_loopButton->ShowAlt());
}

void MainWindow::ApplyMute() {
    // The button has turned to its other picture already: that one is muted.
    m_playback.SetMuted(m_muteButton->ShowAlt());
}

void MainWindow::OnVolumeMoved(int position) {
    m_playback.SetVolume(2 * position);
}

void MainWindow::StepVolume(int step) {
    // The slider keeps to its range; the engine gets what the slider shows.
    m_volumeSlider->setValue(m_volumeSlider->value() + step);
    OnVolumeMoved(m_volumeSlider->value());
}

void MainWindow::TakeSnapshot() {
    if (m_catalog.Files().empty()) {
        ShowUiMessageBox(this, StringId::ListEmpty, StringId::OkButton);
        return;
    }
    const bool wasPlaying = m_playback.PauseIfPlaying();
    const QString path = AskSnapshotPath(nullptr);
    if (!path.isEmpty() && !m_playback.TakeSnapshot(path.toStdString())) {
        qCWarning(lcFiles) << "No snapshot could be written to" << path;
        ShowUiMessageBox(this, StringId::SnapshotFailed, StringId::WarningCaption,
                         MessageBoxButtons::Ok, MessageBoxIcon::Exclamation, path);
    }
    m_playback.ResumeIfWasPlaying(wasPlaying);
}

}  // namespace tavrel
