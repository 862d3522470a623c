#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "backgroundreader.h"
#include "catalogviews.h"
#include "folderscan.h"
#include "jobrunner.h"
#include "libvlcplayer.h"
#include "playbackcontroller.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "recordingjoiner.h"
#include "richtooltip.h"
#include "runeventmodel.h"
#include "runevents.h"
#include "stringids.h"
#include "trackplotter.h"
#include "windowlayout.h"

namespace tavrel {

class Compass;
class EventListDialog;
class GSensorGraph;
class MapView;
class PictureButton;
class PictureIndicator;
class PositionSlider;
class RecordingList;
class RunList;
class SpeedReadout;
class StatusBoard;
class VideoFrame;
class VideoSurface;
class VolumeSlider;

// The viewer's only top-level window: a frameless window that draws its own
// top bar and window buttons and holds the video, the telemetry displays,
// the lists, the map and the rows of picture buttons. It owns the catalog of
// recordings and the media engine for its whole life.
class MainWindow : public QWidget, public CatalogOwner {
    Q_OBJECT

public:
    // engineLibrary: the media engine library to load (a missing one leaves
    // the window working without video).
    explicit MainWindow(std::string engineLibrary = kEngineLibrary, QWidget* parent = nullptr);

    // Shows or hides the map column; ignored in full screen. Stored as
    // [UI] MAP_ENABLE.
    void ApplyMapEnabled(bool on) override;
    // Asks before a backup replaces a file at the destination.
    bool ConfirmOverwrite(const std::string& path);

    RecordingCatalog& Catalog() { return m_catalog; }
    PlaybackController& Playback() { return m_playback; }
    const RichToolTip& ToolTip() const { return m_toolTip; }
    bool IsMaximised() const { return m_maximised; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsMapEnabled() const { return m_mapEnabled; }
    // A folder is being scanned or recordings backed up.
    bool HasJobRunning() const { return m_jobs.IsBusy(); }
    // A run's tracks or events are being read for the map and the markers.
    bool IsReadingInBackground() const { return m_backgroundReader.IsReading(); }

    // OPEN: stops playback, asks for a folder and opens it.
    void OpenFolderCommand();
    // Opens the folder as OPEN does once it has been chosen: both lists are
    // filled from it and its subfolders, the first run's tracks drawn, and
    // the first recording starts half a second later. A folder that does not
    // exist or holds no recording leaves the lists empty.
    void OpenFolder(QString folder);
    // A folder opens as OPEN opens it; a recording opens its folder and is
    // the one that starts. False, and nothing done, for anything else and
    // while the recordings listed are about to start.
    bool OpenPath(const QString& path);

public slots:
    // The interface language changed: column titles, tooltips and the names
    // screen readers read, again.
    void OnLanguageChanged();
    // The map type changed in the settings: the map page again.
    void OnMapChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a press on the window's own surface started.
    enum class Drag { None, Grip, MapSplitter, RunListSplitter, ColumnSplitter };

    // mainwindow.cpp: creation.
    void CreateControls();
    void ConnectSignals();
    void InitDialog();
    void InitEngine();
    void SetUpPictures();
    // The controls with a tooltip and the string that labels each.
    std::vector<std::pair<QWidget*, StringId>> TooltipTexts() const;
    void RegisterTooltips();

    // mainwindow_layout.cpp: size, painting, mouse and display modes.
    void ApplyLayout();
    void PlaceVideo();
    void ShowControls(bool show);
    void ReshowVideoAfterMinimise();
    QRect Monitor() const;
    Drag DragAt(QPoint point) const;
    void UpdateCursor(QPoint point);
    void DragTo(QPoint point);
    void ApplyPreset(SizePreset preset);
    void ToggleMaximise();
    void Minimise();
    void ToggleFullScreen();

    // mainwindow_commands.cpp: the window's buttons and toggles.
    void ToggleMap();
    void ToggleGSensor();
    void ShowSettings();
    void ShowAbout();
    void StopAndSaveWindowRect();
    // km/h and mph in turn, kept in the settings.
    void ToggleSpeedUnit();

    // mainwindow_engine.cpp: what the playback controller shows.
    void ConnectPlayback();
    void OnEngineError();
    void ShowSliderPosition(int position);
    void SetPlayLook(bool showsPause);

    // mainwindow_files.cpp: SAVE, DEL, LOCK and KML.
    bool HasRecordingsElseSay();
    void ReportFailures(StringId text, const FailureReport& failures);
    void SaveCheckedAs();
    void DeleteChecked();
    // The delete question, with what a check of the last backup found when
    // there is one, and the deletion.
    void ConfirmAndDeleteChecked(const QString& backupNote);
    // After a backup in which every copy verified: delete the recordings
    // from the card?
    void OfferToDeleteBackedUp(const BackupReport& report);
    // The top bar's "Join run" and "Save clip": the current recording's run,
    // whole or a span of it around the time playing, as one video.
    bool CanWriteRunVideo() const;
    std::vector<std::string> CurrentRunParts(int* firstIndex) const;
    void JoinCurrentRun();
    void SaveClip();
    void WriteRunVideo(JoinRequest request, StringId caption);
    // Writes on the job's thread, the status board following its bytes, and
    // then says where it saved or, for a failure, why not. `write` returns
    // nothing on success, else what went wrong.
    using BytesProgress = std::function<void(std::uint64_t doneBytes, std::uint64_t totalBytes)>;
    struct WritingJobTexts {
        QString saved;
        QString failed;
        QString caption;
    };
    void StartWritingJob(
        std::function<std::optional<std::string>(const BytesProgress&, const std::atomic<bool>*)>
            write,
        WritingJobTexts texts);
    // The time playing in its run's playing time.
    std::uint64_t CurrentRunMs(int firstIndex) const;

    // mainwindow_evidence.cpp: an evidence package around the moment shown,
    // or around an event of the list.
    void MakeEvidenceOfMomentShown();
    void MakeEvidenceOfEvent(int row);
    void MakeEvidenceAround(int group, std::uint64_t atRunMs);
    void UnlockChecked();
    void ExportKmlCommand();
    // The top bar's menu: the current run's track as GPX beside the KML files.
    void ExportGpxCommand();
    // The message after a KML or GPX export: saved or failed, with the path.
    void ReportTrackExport(bool ok, const std::string& path);

    // mainwindow_playback.cpp: the transport commands the window asks about.
    void TakeSnapshot();
    void ApplyMute();
    void ToggleAutoPlayNext();
    void StepVolume(int step);
    void OnVolumeMoved(int position);

    // mainwindow_open.cpp: OPEN and what is dropped on the window.
    void OpenFolderStartingAt(QString folder, const QString& recording);
    // The scan has ended: the catalog takes what it found, and the first
    // recording (or the one asked for) starts half a second later.
    void FinishOpen(FolderScan scan, const QString& recording);
    // Draws the run's tracks once they are read, unless another OPEN or
    // another run's tracks came first.
    void DrawRunTracksWhenRead(int group);
    // While a scan or a backup runs, the commands that would change the
    // catalog or the files are greyed and refused.
    void OnJobRunning(bool running);

    // mainwindow_events.cpp: the run shown, its tracks, events and
    // statistics, read off the window's thread.
    void ShowRun(int group);
    // Events read for an earlier run or folder are not to be shown.
    void ForgetRunEvents();
    void ShowRunEvents();
    void ShowRunStatistics();
    // The current recording's events on the position slider and the graph.
    void ShowRecordingEvents();
    void ShowEventList();
    // Another vehicle's thresholds: kept, and the run's events found again.
    void ChooseEventPreset(int preset);
    // N and Shift+N: to the next or previous event of the run.
    void StepEvent(bool forward);
    // Plays from 5 s before the event (a locked recording from its start).
    void JumpToEvent(std::size_t event);

    // mainwindow_keys.cpp: the window's keys, the order the Tab key follows,
    // and the names and descriptions assistive technologies read.
    void CreateKeys();
    void SetFocusOrder();
    void WatchControls();
    void NameControls();
    // " (Space)": the window's keys for a control's command, or nothing.
    QString KeyHint(const QWidget* control) const;
    // The focused control takes the key for itself instead of the window.
    bool FocusKeepsKey(const QObject* focused, const QKeyEvent& key) const;

    // The catalog and the work done on its recordings, side by side.
    RecordingCatalog m_catalog;
    TrackPlotter m_tracks{m_catalog};
    RecordingFileOperations m_fileOperations{m_catalog, m_tracks};
    PlaybackController m_playback;
    // After the catalog and the engine: it ends a job still running before
    // they go.
    JobRunner m_jobs;
    BackgroundReader m_backgroundReader;
    // Counts the OPENs begun: tracks read for an earlier one are dropped.
    int m_openNumber = 0;
    // The events of the run shown, and that run; -1 while they are read.
    RunEvents m_runEvents;
    int m_runEventsGroup = -1;
    // Counts the runs asked for: events read for an earlier one are dropped.
    int m_runEventsNumber = 0;
    // The vehicle whose thresholds find the events, [UI] EventPreset.
    const HarshEventPreset* m_eventPreset = &kHarshEventPresets[0];
    RunEventModel m_eventModel;
    EventListDialog* m_eventList = nullptr;
    // N and Shift+N, also offered in the top bar's menu.
    QAction* m_nextEventAction = nullptr;
    QAction* m_previousEventAction = nullptr;
    // The job under way is a backup: closing the window asks before it stops.
    bool m_backupUnderWay = false;

    GSensorGraph* m_gsensorGraph = nullptr;
    VideoFrame* m_videoFrame = nullptr;
    VideoSurface* m_videoSurface = nullptr;
    PictureButton* m_playButton = nullptr;
    PictureButton* m_stopButton = nullptr;
    PictureButton* m_slowerButton = nullptr;
    PictureButton* m_fasterButton = nullptr;
    PictureButton* m_configButton = nullptr;
    PictureButton* m_deleteButton = nullptr;
    PictureButton* m_saveAsButton = nullptr;
    PictureButton* m_snapshotButton = nullptr;
    PictureButton* m_openButton = nullptr;
    PictureButton* m_loopButton = nullptr;
    PictureButton* m_rotateButton = nullptr;
    PictureButton* m_kmlButton = nullptr;
    PictureButton* m_mapToggleButton = nullptr;
    PictureButton* m_gsensorToggleButton = nullptr;
    PictureButton* m_unlockButton = nullptr;
    PositionSlider* m_positionSlider = nullptr;
    VolumeSlider* m_volumeSlider = nullptr;
    PictureIndicator* m_gpsIndicator = nullptr;
    PictureButton* m_closeButton = nullptr;
    PictureButton* m_maximiseButton = nullptr;
    PictureButton* m_minimiseButton = nullptr;
    PictureButton* m_aboutButton = nullptr;
    PictureButton* m_muteButton = nullptr;
    PictureIndicator* m_logo = nullptr;
    PictureIndicator* m_banner = nullptr;
    RunList* m_runList = nullptr;
    RecordingList* m_recordingList = nullptr;
    Compass* m_compass = nullptr;
    SpeedReadout* m_speedReadout = nullptr;
    PictureButton* m_smallPresetButton = nullptr;
    PictureButton* m_mediumPresetButton = nullptr;
    PictureButton* m_largePresetButton = nullptr;
    StatusBoard* m_statusBoard = nullptr;
    MapView* m_mapView = nullptr;
    RichToolTip m_toolTip;

    QString m_caption = QStringLiteral("Orlin");
    int m_captionSize = 18;
    QSize m_clientSize{0, 0};
    // The size the controls were last laid out for.
    QSize m_laidOutSize{0, 0};
    bool m_maximised = false;
    bool m_fullScreen = false;
    bool m_reshowVideo = false;
    // Left and top of the window and its client size, to return to from
    // maximised or full screen.
    QRect m_restoreRect;
    bool m_mapEnabled = true;
    bool m_gsensorEnabled = true;
    Drag m_drag = Drag::None;
    // Hit areas of the map, run-list and column splitters.
    std::array<QRect, 3> m_splitterRect;
    int m_rightPanelWidth = 240;
    int m_mapHeight = 240;
    int m_groupListHeight = 120;
    int m_mapType = 0;
    // Each window key and the control whose command it gives.
    struct WindowKey {
        QAction* action;
        const QWidget* control;
    };
    std::vector<WindowKey> m_windowKeys;
};

}  // namespace tavrel
