#include "playbackcontroller.h"

#include <algorithm>
#include <utility>

#include "logging.h"
#include "playbackrules.h"
#include "recordingcatalog.h"
#include "trackplotter.h"

namespace tavrel {

namespace {

constexpr int kMarqueeIntervalMs = 300;
constexpr int kSeekIntervalMs = 500;
constexpr int kDeferredStartIntervalMs = 100;
constexpr int kStartGuardMs = 100'000;
// The rate label is given again this many times after a start.
constexpr int kMarqueeRefreshes = 10;
// Ticks of the deferred start timer before the opened folder's first
// recording starts.
constexpr int kFirstRecordingTicks = 5;

}  // namespace

PlaybackController::PlaybackController(RecordingCatalog& catalog, TrackPlotter& tracks,
                                       std::string engineLibrary, QObject* parent)
    : QObject(parent),
      m_catalog(catalog),
      m_tracks(tracks),
      m_player(std::move(engineLibrary)),
      m_rateIndex(kNormalRateIndex) {
    // Children, so that they can be found by name.
    const std::pair<QTimer*, const char*> timers[] = {
        {&m_marqueeTimer, "marqueeTimer"},
        {&m_seekTimer, "seekTimer"},
        {&m_deferredStartTimer, "deferredStartTimer"},
        {&m_startGuardTimer, "startGuardTimer"},
    };
    for (const auto& [timer, name] : timers) {
        timer->setParent(this);
        timer->setObjectName(QLatin1StringView(name));
    }
    m_marqueeTimer.setInterval(kMarqueeIntervalMs);
    m_seekTimer.setInterval(kSeekIntervalMs);
    m_deferredStartTimer.setInterval(kDeferredStartIntervalMs);
    m_startGuardTimer.setInterval(kStartGuardMs);
    m_startGuardTimer.setSingleShot(true);

    connect(&m_marqueeTimer, &QTimer::timeout, this, &PlaybackController::OnMarqueeTick);
    connect(&m_seekTimer, &QTimer::timeout, this, &PlaybackController::OnSeekTick);
    connect(&m_deferredStartTimer, &QTimer::timeout, this,
            &PlaybackController::OnDeferredStartTick);
    connect(&m_startGuardTimer, &QTimer::timeout, this, &PlaybackController::OnStartGuardElapsed);

    connect(&m_player, &LibVlcPlayer::errorOccurred, this, &PlaybackController::engineError);
    connect(&m_player, &LibVlcPlayer::openingStarted, this, &PlaybackController::OnNoFix);
    connect(&m_player, &LibVlcPlayer::stopped, this, &PlaybackController::OnNoFix);
    connect(&m_player, &LibVlcPlayer::stopped, this, &PlaybackController::engineStopped);
    connect(&m_player, &LibVlcPlayer::timeChanged, this, &PlaybackController::OnTimeChanged);
    connect(&m_player, &LibVlcPlayer::positionChanged, this,
            &PlaybackController::OnPositionChanged);
    connect(&m_player, &LibVlcPlayer::stateChanged, this, &PlaybackController::OnPlayerState);
    connect(&m_player, &LibVlcPlayer::endReached, this, &PlaybackController::OnPlayerEnd);

    m_seekTimer.start();
    m_deferredStartTimer.start();
}

void PlaybackController::AttachVideoWindow(WId window) {
    if (!m_player.IsLoaded()) {
        return;
    }
    SetVideoWindow(window);
    m_player.AttachEvents(m_pendingSeekMs);
    SetRateIndex(kNormalRateIndex);
}

void PlaybackController::SetVideoWindow(WId window) {
    m_videoWindow = window;
    m_player.SetVideoWindow(window);
}

void PlaybackController::SetDisplaysShown(bool gsensorShown, bool mapShown) {
    m_gsensorShown = gsensorShown;
    m_mapShown = mapShown;
}

int PlaybackController::CurrentRecording() const {
    return ClampedRecording(m_catalog.CurrentFile(), static_cast<int>(m_catalog.Files().size()));
}

void PlaybackController::BeginStart() {
    m_startPending = true;
    m_startGuardTimer.start();
    qCDebug(lcEngine) << "start pending";
}

void PlaybackController::ReleaseStartPending(const char* why) {
    if (m_startPending) {
        qCDebug(lcEngine) << "start ended:" << why;
    }
    m_startPending = false;
    m_startGuardTimer.stop();
}

void PlaybackController::OpenCurrentMedia(const std::string& path) {
    m_player.OpenMedia(path);
    emit mediaOpened();
}

void PlaybackController::StartRecordingAt(int index) {
    m_oncePlaying.reset();
    // Nothing to start is not a start: the engine is never handed an empty
    // medium, and the next start is not held back.
    if (!m_catalog.SelectRecording(index)) {
        ReleaseStartPending("no such recording");
        return;
    }
    m_tracks.LoadRecordingTelemetry(index);
    const std::string path = m_catalog.PathOf(index);
    if (path.empty()) {
        ReleaseStartPending("no path");
        return;
    }
    qCDebug(lcEngine) << "starting recording" << index << QString::fromStdString(path);
    OpenCurrentMedia(path);
    m_player.Play();
    StartMarqueeRefresh();
    // Without the engine no time report ever ends the start.
    if (!m_player.IsLoaded()) {
        ReleaseStartPending("no engine");
    }
}

void PlaybackController::Halt() {
    m_pendingSeekMs.store(0);
    CancelPendingStarts();
    ReleaseStartPending("halted");
    m_player.Stop();
    emit playLookChanged(false);
}

bool PlaybackController::BeginOpen() {
    // The recordings listed now are about to start: not before they did.
    if (!m_catalog.Files().empty() && m_startPending) {
        qCDebug(lcEngine) << "open refused: a start is pending";
        return false;
    }
    Halt();
    SetRateIndex(kNormalRateIndex);
    return true;
}

void PlaybackController::HoldStartsForOpen() {
    BeginStart();
}

void PlaybackController::StartAfterOpen(int index) {
    if (index < 0) {
        ReleaseStartPending("nothing to start after open");
        return;
    }
    qCDebug(lcEngine) << "deferred start of recording" << index;
    m_deferredIndex = index;
    m_deferredTicks = kFirstRecordingTicks;
}

void PlaybackController::UpdateRateMarquee() {
    int width = 0;
    int height = 0;
    if (!m_catalog.CurrentVideoSize(width, height)) {
        height = 0;
    }
    const PlaybackRate& rate = kPlaybackRates[m_rateIndex];
    m_player.ShowMarquee(rate.label, MarqueeSize(height), rate.rate != 1.0);
}

void PlaybackController::StartMarqueeRefresh() {
    // The engine only draws text on a picture it already shows: the label is
    // given again for a while after a start.
    UpdateRateMarquee();
    m_marqueeTicks = kMarqueeRefreshes;
    m_marqueeTimer.start();
}

void PlaybackController::OnMarqueeTick() {
    UpdateRateMarquee();
    if (m_marqueeTicks > 0) {
        --m_marqueeTicks;
    } else {
        m_marqueeTimer.stop();
    }
}

void PlaybackController::OnDeferredStartTick() {
    if (m_deferredTicks <= 0) {
        return;
    }
    --m_deferredTicks;
    if (m_deferredTicks == 0 && m_deferredIndex != -1) {
        StartRecordingAt(m_deferredIndex);
    }
}

void PlaybackController::OnSeekTick() {
    const std::int64_t targetMs = m_pendingSeekMs.load();
    if (targetMs == 0) {
        return;
    }
    qCDebug(lcEngine) << "seek applied:" << targetMs << "ms";
    m_player.SetTime(targetMs);
    m_tracks.ReplotDrivenPath(static_cast<std::uint32_t>(targetMs));
    m_pendingSeekMs.store(0);
}

void PlaybackController::OnStartGuardElapsed() {
    // The engine never reported a playing time for the last start.
    ReleaseStartPending("start guard elapsed");
}

void PlaybackController::CancelPendingStarts() {
    if (m_deferredTicks > 0 || m_oncePlaying) {
        qCDebug(lcEngine) << "pending starts cancelled";
    }
    m_deferredIndex = -1;
    m_deferredTicks = 0;
    m_marqueeTimer.stop();
    m_oncePlaying.reset();
}

void PlaybackController::ActivateRecording(int index) {
    if (m_startPending || index == -1) {
        return;
    }
    const int previous = CurrentRecording();
    Halt();
    if (m_catalog.SelectRecording(index)) {
        StartFromList(index, previous);
    }
}

void PlaybackController::ActivateRun(int row) {
    if (m_startPending || row == -1) {
        return;
    }
    const int previous = CurrentRecording();
    Halt();
    // A run the catalog refuses starts the recording that was current.
    m_catalog.SelectGroup(row);
    const int first = CurrentRecording();
    if (first != -1) {
        StartFromList(first, previous);
    }
}

void PlaybackController::StartNeighbour(int step) {
    const int next = CurrentRecording() + step;
    if (next < 0 || next >= static_cast<int>(m_catalog.Files().size())) {
        return;
    }
    ActivateRecording(next);
}

std::int64_t PlaybackController::IntendedTimeMs() const {
    if (const std::int64_t pendingMs = m_pendingSeekMs.load(); pendingMs != 0) {
        return pendingMs;
    }
    if (m_oncePlaying && m_oncePlaying->mediaTag == m_player.MediaTag()) {
        return m_oncePlaying->seekMs;
    }
    return std::max<std::int64_t>(0, m_player.GetTime());
}

void PlaybackController::PlayRecordingFrom(int index, std::int64_t atMs) {
    const bool shown = index == CurrentRecording() && m_player.IsLoaded() &&
                       (m_player.IsPlaying() || m_player.IsPaused());
    if (shown) {
        // A pending seek of 0 is none: the start is its first millisecond.
        const std::int64_t targetMs = std::max<std::int64_t>(atMs, 1);
        emit sliderPositionChanged(SliderPosition(targetMs, m_player.GetLength()));
        RequestSeek(targetMs);
        return;
    }
    if (m_startPending || index == -1) {
        return;
    }
    const int previous = CurrentRecording();
    Halt();
    if (!m_catalog.SelectRecording(index)) {
        return;
    }
    StartFromList(index, previous);
    if (atMs > 0 && m_player.IsLoaded()) {
        m_oncePlaying = OncePlaying{m_player.MediaTag(), atMs, false};
        qCDebug(lcEngine) << "once playing: seek to" << atMs << "ms";
    }
}

void PlaybackController::StartFromList(int index, int previous) {
    // Further double clicks wait for this start's first playing time.
    BeginStart();
    NoteRunOf(index, previous);
    StartRecordingAt(index);
}

void PlaybackController::NoteRunOf(int index, int previous) {
    const int group = m_catalog.GroupOfRecording(index);
    if (previous == -1 || group != m_catalog.GroupOfRecording(previous)) {
        qCDebug(lcEngine) << "run" << group << "shown";
        emit runChanged(group);
    }
}

void PlaybackController::SeekToSliderPosition(int position) {
    RequestSeek(SeekTargetMs(position, m_player.GetLength()));
}

void PlaybackController::RequestSeek(std::int64_t targetMs) {
    m_pendingSeekMs.store(targetMs);
    qCDebug(lcEngine) << "seek pending:" << targetMs << "ms";
    // The displays jump at once; the engine follows on the next seek tick.
    ShowFix(m_catalog.Telemetry().SyncDisplaysToTime(static_cast<std::uint64_t>(targetMs),
                                                     m_gsensorShown, m_mapShown));
}

void PlaybackController::SeekBy(std::int64_t deltaMs) {
    const std::int64_t lengthMs = m_player.GetLength();
    if (CurrentRecording() == -1 || lengthMs <= 0) {
        return;
    }
    // Presses faster than the seek tick add up.
    const std::int64_t pendingMs = m_pendingSeekMs.load();
    const std::int64_t fromMs =
        pendingMs != 0 ? pendingMs : std::max<std::int64_t>(0, m_player.GetTime());
    // A pending seek of 0 is none: the start of the recording is its first
    // millisecond.
    const std::int64_t targetMs = std::clamp<std::int64_t>(fromMs + deltaMs, 1, lengthMs);
    emit sliderPositionChanged(SliderPosition(targetMs, lengthMs));
    RequestSeek(targetMs);
}

void PlaybackController::SetVolume(int volume) {
    m_player.SetVolume(volume);
}

void PlaybackController::SetMuted(bool muted) {
    m_player.SetMute(muted);
}

void PlaybackController::Play() {
    m_pendingSeekMs.store(0);
    m_oncePlaying.reset();
    if (m_graph != nullptr) {
        m_graph->SetStopped(false);
        m_graph->RepaintNow();
    }
    // Nothing current: the list is empty, its first recording has not
    // started yet, or the recording that played was deleted.
    if (m_catalog.Files().empty() || m_catalog.CurrentFile() == -1) {
        emit playLookChanged(false);
        return;
    }
    if (IsPlaying()) {
        qCDebug(lcEngine) << "pause";
        m_player.Pause();
        return;
    }
    qCDebug(lcEngine) << "play";
    m_player.Play();
    StartMarqueeRefresh();
}

void PlaybackController::ResetPosition() {
    emit sliderPositionChanged(0);
    if (m_graph != nullptr) {
        m_graph->SetPosition(0);
    }
}

void PlaybackController::Stop() {
    qCDebug(lcEngine) << "stop";
    m_pendingSeekMs.store(0);
    // Whatever was starting will not: the lists take double clicks again.
    CancelPendingStarts();
    ReleaseStartPending("stopped");
    emit playLookChanged(false);
    m_player.Stop();
    SetRateIndex(kNormalRateIndex);
    ResetPosition();
    if (m_graph != nullptr) {
        m_graph->SetStopped(true);
        m_graph->RepaintNow();
    }
}

void PlaybackController::SetRateIndex(int index) {
    if (index != m_rateIndex) {
        qCDebug(lcEngine) << "rate" << kPlaybackRates[index].label;
    }
    m_rateIndex = index;
    m_player.SetRate(static_cast<float>(kPlaybackRates[m_rateIndex].rate));
}

void PlaybackController::Faster() {
    SetRateIndex(FasterRateIndex(m_rateIndex));
    UpdateRateMarquee();
}

void PlaybackController::Slower() {
    SetRateIndex(SlowerRateIndex(m_rateIndex));
    UpdateRateMarquee();
}

void PlaybackController::SetAutoPlayNext(bool on) {
    qCDebug(lcEngine) << "auto-play-next" << on;
    m_autoPlayNext = on;
}

bool PlaybackController::PauseIfPlaying() {
    // Only what plays is paused: a stopped engine still holds its last
    // medium, which may be a recording deleted since.
    const bool playing = IsPlaying();
    if (playing) {
        m_player.Pause();
    }
    return playing;
}

void PlaybackController::ResumeIfWasPlaying(bool wasPlaying) {
    if (wasPlaying && m_player.IsPaused()) {
        m_player.Play();
    }
}

bool PlaybackController::TakeSnapshot(const std::string& pathUtf8) {
    SnapshotMetadata facts;
    const int current = CurrentRecording();
    if (current >= 0) {
        facts.SetFrameTime(m_catalog.Files()[current].info.startTime, m_player.GetTime());
        // Where the displays say the car is, and only while the GPS indicator
        // says that is a fix: no place at all rather than a stale one.
        const RecordingTelemetry& telemetry = m_catalog.Telemetry();
        const std::optional<GpsRecord> fix = telemetry.ShownFix();
        if (fix && m_showsFix && telemetry.SourcePath() == m_catalog.PathOf(current)) {
            facts.SetFix(*fix);
        }
    }
    return m_player.TakeSnapshot(pathUtf8, facts);
}

void PlaybackController::PlayThenSeek(std::int64_t atMs, bool pause) {
    m_player.Play();
    if (m_player.IsLoaded()) {
        m_oncePlaying = OncePlaying{m_player.MediaTag(), atMs, pause};
        qCDebug(lcEngine) << "once playing: seek to" << atMs << "ms" << (pause ? "and pause" : "");
    }
}

void PlaybackController::Rotate180() {
    m_rotate180 = !m_rotate180;
    qCDebug(lcEngine) << "turned by 180 degrees:" << m_rotate180;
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
        m_player.SetVideoWindow(m_videoWindow);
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
    OpenCurrentMedia(path);
    switch (resume) {
        case Resume::Playing:
            emit playLookChanged(true);
            PlayThenSeek(timeMs, false);
            break;
        case Resume::Paused:
            emit playLookChanged(false);
            PlayThenSeek(timeMs, true);
            break;
        case Resume::Stopped:
            m_player.Stop();
            emit playLookChanged(false);
            break;
    }
}

void PlaybackController::ShowFix(int syncResult) {
    m_showsFix = syncResult == 1;
    emit fixShown(m_showsFix);
}

void PlaybackController::OnNoFix() {
    m_showsFix = false;
    emit fixShown(false);
}

void PlaybackController::OnTimeChanged(qint64 timeMs) {
    // The engine's first playing time ends the start under way.
    ReleaseStartPending("playing");
    // A report the engine sent before the user asked for a seek would pull
    // the displays back to the old time.
    if (m_pendingSeekMs.load() != 0) {
        return;
    }
    ShowFix(m_catalog.Telemetry().SyncDisplaysToTime(static_cast<std::uint64_t>(timeMs),
                                                     m_gsensorShown, m_mapShown));
}

void PlaybackController::OnPositionChanged(qint64 timeMs) {
    // The thumb stays where the user put it until the engine has gone there.
    if (m_pendingSeekMs.load() != 0) {
        return;
    }
    emit sliderPositionChanged(SliderPosition(timeMs, m_player.GetLength()));
}

void PlaybackController::OnPlayerState(LibVlcPlayer::State state, int mediaTag) {
    // A report on the medium played before says nothing about this one.
    if (mediaTag != m_player.MediaTag()) {
        return;
    }
    const bool ours = m_oncePlaying && m_oncePlaying->mediaTag == mediaTag;
    if (state == LibVlcPlayer::State::Paused) {
        emit playLookChanged(false);
        // A seek given in the moment the engine began to play can be lost
        // when the machine is busy: paused, the picture goes where it was
        // asked to be once more.
        if (ours && m_oncePlaying->pausing) {
            m_player.SetTime(m_oncePlaying->seekMs);
            m_oncePlaying.reset();
        }
        return;
    }
    emit playLookChanged(true);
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
    emit sliderPositionChanged(SliderPosition(m_oncePlaying->seekMs, m_player.GetLength()));
    m_oncePlaying->pausing = true;
}

void PlaybackController::OnPlayerEnd(int mediaTag) {
    // An end still queued when the user started another recording, or
    // stopped this one, is not the end of playback.
    if (mediaTag != m_player.MediaTag() || !m_player.IsPlaying()) {
        return;
    }
    const int count = static_cast<int>(m_catalog.Files().size());
    const int current = CurrentRecording();
    qCDebug(lcEngine) << "end of recording" << current;
    if (!m_autoPlayNext) {
        // The recording that ended waits at its start.
        m_player.Stop();
        PlayThenSeek(0, true);
        ResetPosition();
        return;
    }
    if (count == 0) {
        return;
    }
    const EndOfRecording end = NextAfterEnd(
        current, count, [this](int index) { return m_catalog.GroupOfRecording(index); });
    if (end.redrawsRunTracks) {
        emit runChanged(m_catalog.GroupOfRecording(end.next));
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
    OpenCurrentMedia(m_catalog.PathOf(0));
    PlayThenSeek(0, true);
    emit sliderPositionChanged(0);
}

}  // namespace tavrel
