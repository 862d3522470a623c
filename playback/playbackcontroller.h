#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "catalogviews.h"
#include "libvlcplayer.h"

namespace tavrel {

class RecordingCatalog;
class TrackPlotter;

// Decides what plays: it owns the media engine and every piece of playback
// state (the start under way, the pending seek, the step that waits for the
// engine to play, the deferred start after OPEN, the rate, auto-play-next and
// the half turn) and drives the window like a widget. The window connects
// its controls to the slots and the signals to its displays, and draws;
// the telemetry displays follow the playing time through the catalog's
// bindings. Every change of state is logged under tavrel.engine.
class PlaybackController : public QObject {
    Q_OBJECT

public:
    // engineLibrary: the media engine library to load (a missing one leaves
    // everything working but the video).
    PlaybackController(RecordingCatalog& catalog, TrackPlotter& tracks,
                       std::string engineLibrary = kEngineLibrary, QObject* parent = nullptr);

    // For what only the engine can say (time, length, the medium) and for
    // tests that stand in for its reports.
    LibVlcPlayer& Player() { return m_player; }
    const LibVlcPlayer& Player() const { return m_player; }
    bool IsEngineLoaded() const { return m_player.IsLoaded(); }
    // The video output's native window, and the engine's events turned on;
    // once, when the window is set up.
    void AttachVideoWindow(WId window);
    // The graph's cursor and stopped look follow the commands.
    void BindGraph(GSensorGraphView* graph) { m_graph = graph; }
    // Displays that are hidden are not told where playback is.
    void SetDisplaysShown(bool gsensorShown, bool mapShown);

    int RateIndex() const { return m_rateIndex; }
    bool IsAutoPlayNext() const { return m_autoPlayNext; }
    bool IsRotated() const { return m_rotate180; }
    // A recording start is under way: the lists take no double click until
    // the engine's first time report, the start guard or a failed start
    // ends it.
    bool IsStartPending() const { return m_startPending; }
    bool IsPlaying() const { return m_player.IsLoaded() && m_player.IsPlaying(); }
    // The current recording pulled back onto the list; -1 for none.
    int CurrentRecording() const;
    // Where playback is or is about to be: a seek still pending, the time a
    // start is to seek to once the engine plays, else the engine's time.
    std::int64_t IntendedTimeMs() const;
    // Whether the displays show a GPS fix now.
    bool ShowsFix() const { return m_showsFix; }

    // A new folder is about to be opened: false (nothing done) while the
    // recordings listed are about to start; else everything stops and the
    // rate is normal again.
    bool BeginOpen();
    // The folder is being read: no start until the scan ends.
    void HoldStartsForOpen();
    // The opened folder starts at `index` half a second from now, or, with
    // -1, nothing starts.
    void StartAfterOpen(int index);

    // Pauses what plays while the window changes its mode or asks the user
    // something; true when something was playing.
    bool PauseIfPlaying();
    void ResumeIfWasPlaying(bool wasPlaying);
    // The picture now shown as a file, with the place and time it shows.
    bool TakeSnapshot(const std::string& pathUtf8);

public slots:
    // The video surface's native window was made anew.
    void SetVideoWindow(WId window);
    void Play();
    void Stop();
    void Faster();
    void Slower();
    void SetAutoPlayNext(bool on);
    void SetMuted(bool muted);
    // The engine's volume, 0..200.
    void SetVolume(int volume);
    // Where the user put the position slider (thousandths of the recording).
    void SeekToSliderPosition(int position);
    // The engine goes there on the next seek tick, the displays at once.
    void RequestSeek(std::int64_t targetMs);
    // From where playback is, or from a seek still pending.
    void SeekBy(std::int64_t deltaMs);
    void ActivateRecording(int index);
    // Plays recording `index` from `atMs`: a seek when it is the one
    // playing or paused, else a start that seeks once the engine plays.
    void PlayRecordingFrom(int index, std::int64_t atMs);
    void ActivateRun(int row);
    // The recording before (-1) or after (1) the current one.
    void StartNeighbour(int step);
    // The picture turned by 180 degrees, or back: a new engine takes over
    // at the same time, playing, paused or stopped as before.
    void Rotate180();
    // Stops the engine and everything that would start it again, before a
    // command that needs the files left alone.
    void Halt();

signals:
    // The play button shows its pause picture (true) or its play picture.
    void playLookChanged(bool showsPause);
    // The GPS indicator: lit when the displays show a usable fix.
    void fixShown(bool hasFix);
    // Where the position slider goes.
    void sliderPositionChanged(int position);
    // A recording was handed to the engine: the video surface takes its
    // picture's proportions.
    void mediaOpened();
    // The engine cannot play the medium.
    void engineError();
    // The engine stopped; its window has gone with its last picture.
    void engineStopped();
    // The recording started belongs to another run than the one before:
    // the run's tracks and events are to be shown.
    void runChanged(int group);

private:
    // libvlc 3 ignores a pause or a seek before the medium it was given is
    // really playing: what to do on the engine's playing report.
    struct OncePlaying {
        int mediaTag = 0;
        std::int64_t seekMs = 0;
        bool pause = false;
        // Asked to pause, waiting for the engine's paused report.
        bool pausing = false;
    };

    void StartRecordingAt(int index);
    // previous: the recording that was current, whose run's tracks may go.
    void StartFromList(int index, int previous);
    void NoteRunOf(int index, int previous);
    void OpenCurrentMedia(const std::string& path);
    void PlayThenSeek(std::int64_t atMs, bool pause);
    void SetRateIndex(int index);
    void UpdateRateMarquee();
    void StartMarqueeRefresh();
    void CancelPendingStarts();
    void BeginStart();
    void ReleaseStartPending(const char* why);
    void ShowFix(int syncResult);
    void ResetPosition();

    void OnTimeChanged(qint64 timeMs);
    void OnPositionChanged(qint64 timeMs);
    void OnPlayerState(LibVlcPlayer::State state, int mediaTag);
    void OnPlayerEnd(int mediaTag);
    void OnNoFix();
    void OnMarqueeTick();
    void OnSeekTick();
    void OnDeferredStartTick();
    void OnStartGuardElapsed();

    RecordingCatalog& m_catalog;
    TrackPlotter& m_tracks;
    GSensorGraphView* m_graph = nullptr;
    // Written by the engine's threads; declared before the player, which
    // holds on to it.
    std::atomic<std::int64_t> m_pendingSeekMs{0};
    LibVlcPlayer m_player;

    bool m_startPending = false;
    std::optional<OncePlaying> m_oncePlaying;
    int m_deferredIndex = -1;
    int m_deferredTicks = 0;
    int m_marqueeTicks = 0;
    int m_rateIndex;
    bool m_autoPlayNext = true;
    bool m_rotate180 = false;
    bool m_gsensorShown = true;
    bool m_mapShown = true;
    bool m_showsFix = false;
    WId m_videoWindow = 0;

    QTimer m_marqueeTimer;
    QTimer m_seekTimer;
    QTimer m_deferredStartTimer;
    QTimer m_startGuardTimer;
};

}  // namespace tavrel
