// The window's size, shape and painting, the mouse on its own surface (moving,
// the grip and the splitters) and its display modes.

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "compass.h"
#include "gsensorgraph.h"
#include "mainwindow.h"
#include "mapview.h"
#include "outlinedtext.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "positionslider.h"
#include "recordinglist.h"
#include "runlist.h"
#include "speedreadout.h"
#include "statusboard.h"
#include "videoframe.h"
#include "videosurface.h"
#include "volumeslider.h"

namespace tavrel {

namespace {

// Indexes into m_splitterRect, one per draggable splitter. DragAt tests them in this order after
// the grip, so where hit areas overlap the earlier splitter wins.
enum SplitterIndex { kMapSplitter, kRunListSplitter, kColumnSplitter };

// A control the layout gives no rectangle keeps whatever geometry it already had; it is not hidden
// here.
void Place(QWidget* widget, const std::optional<QRect>& rect) {
    if (rect) {
        widget->setGeometry(*rect);
    }
}

}  // namespace

// Reads the window's current state into a LayoutState, has LayoutControls compute every rectangle,
// and then applies them. Each drag, resize and release comes back here. The monitor is given in
// client coordinates: with the window at (100, 50) on a monitor at (0, 0, 1920, 1080),
// monitorInClient is (-100, -50, 1920, 1080).
void MainWindow::ApplyLayout() {
    LayoutState state;
    state.client = size();
    state.fullScreen = m_fullScreen;
    state.monitorInClient = Monitor().translated(-pos());
    state.mapEnabled = m_mapEnabled;
    state.gsensorEnabled = m_gsensorEnabled;
    // The graph's present height is an input, so the layout builds on the height the graph already
    // has.
    state.gsensorHeight = m_gsensorGraph->height();
    state.rightPanelWidth = m_rightPanelWidth;
    state.mapHeight = m_mapHeight;
    state.groupListHeight = m_groupListHeight;
    const ControlPlacement placement = LayoutControls(state);

    Place(m_closeButton, placement.close);
    Place(m_maximiseButton, placement.maximise);
    Place(m_minimiseButton, placement.minimise);
    Place(m_aboutButton, placement.about);
    Place(m_smallPresetButton, placement.smallPreset);
    Place(m_mediumPresetButton, placement.mediumPreset);
    Place(m_largePresetButton, placement.largePreset);
    Place(m_gpsIndicator, placement.gpsIndicator);
    Place(m_compass, placement.compass);
    Place(m_speedReadout, placement.speed);
    Place(m_mapView, placement.map);
    Place(m_recordingList, placement.recordingList);
    Place(m_runList, placement.runList);
    Place(m_gsensorGraph, placement.gsensorGraph);
    Place(m_positionSlider, placement.positionSlider);
    Place(m_statusBoard, placement.statusBoard);
    Place(m_openButton, placement.open);
    Place(m_snapshotButton, placement.snapshot);
    Place(m_saveAsButton, placement.saveAs);
    Place(m_deleteButton, placement.remove);
    Place(m_slowerButton, placement.slower);
    Place(m_stopButton, placement.stop);
    Place(m_playButton, placement.play);
    Place(m_fasterButton, placement.faster);
    Place(m_muteButton, placement.mute);
    Place(m_volumeSlider, placement.volume);
    Place(m_loopButton, placement.loop);
    Place(m_kmlButton, placement.kml);
    Place(m_mapToggleButton, placement.mapToggle);
    Place(m_gsensorToggleButton, placement.gsensorToggle);
    Place(m_unlockButton, placement.unlock);
    // Without the map its splitter keeps the last hit area it had.
    if (placement.mapSplitter) {
        m_splitterRect[kMapSplitter] = *placement.mapSplitter;
    }
    if (placement.runListSplitter) {
        m_splitterRect[kRunListSplitter] = *placement.runListSplitter;
    }
    if (placement.columnSplitter) {
        m_splitterRect[kColumnSplitter] = *placement.columnSplitter;
    }
    // The frame always gets a rectangle, and it must be placed before PlaceVideo, which fits the
    // video into the frame's new geometry.
    m_videoFrame->setGeometry(placement.videoFrame);
    PlaceVideo();
}

// When the catalog reports no current video size, an empty QSize goes to FitVideo. Full screen
// fits with no inset, and the windowed view uses kEdgeInset.
void MainWindow::PlaceVideo() {
    int width = 0;
    int height = 0;
    const QSize videoSize =
        m_catalog.CurrentVideoSize(width, height) ? QSize(width, height) : QSize();
    m_videoSurface->setGeometry(
        FitVideo(m_videoFrame->geometry(), videoSize, m_fullScreen ? QSize(0, 0) : kEdgeInset));
}

// The G-sensor graph is shown only when both show and m_gsensorEnabled hold. The status board is
// hidden in either case.
void MainWindow::ShowControls(bool show) {
    m_gsensorGraph->setVisible(show && m_gsensorEnabled);
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_playButton,          m_stopButton,       m_slowerButton,   m_fasterButton,
             m_deleteButton,        m_saveAsButton,     m_snapshotButton, m_openButton,
             m_loopButton,          m_rotateButton,     m_kmlButton,      m_mapToggleButton,
             m_gsensorToggleButton, m_unlockButton,     m_positionSlider, m_volumeSlider,
             m_gpsIndicator,        m_closeButton,      m_maximiseButton, m_minimiseButton,
             m_aboutButton,         m_muteButton,       m_logo,           m_runList,
             m_recordingList,       m_speedReadout,     m_compass,        m_smallPresetButton,
             m_mediumPresetButton,  m_largePresetButton}) {
        // The rotate button is in this list, so its visibility follows full screen too.
        control->setVisible(show);
    }
    m_statusBoard->hide();
    if (show && m_mapEnabled) {
        m_mapView->show();
    } else {
        // The map is not hidden but shrunk to a 1×1 rectangle at the origin, both in full screen
        // and whenever the map is disabled. The next ApplyLayout with the map enabled places it
        // again.
        m_mapView->setGeometry(0, 0, 1, 1);
    }
}

// The mask is reshaped on every non-empty resize. The controls are laid out again only when the
// size differs from the last laid-out one, so repeated events with one size cost a single layout.
// m_clientSize is what the maximise, full-screen and splitter code later read.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size().isEmpty()) {
        return;
    }
    m_clientSize = size();
    setMask(WindowShape(m_clientSize, m_fullScreen));
    if (m_clientSize != m_laidOutSize) {
        ApplyLayout();
        m_laidOutSize = m_clientSize;
    }
    ReshowVideoAfterMinimise();
    update();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Coming back from minimised brings no new size on X11: the window's
    // state tells instead.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        ReshowVideoAfterMinimise();
    }
}

// Minimise sets the flag. Whichever of the next non-empty resize or the return from minimised
// comes first shows the video surface, and clearing the flag makes that happen once.
void MainWindow::ReshowVideoAfterMinimise() {
    if (m_reshowVideo) {
        m_reshowVideo = false;
        m_videoSurface->show();
    }
}

// Each offset draws one diagonal of the grip. In an 800×600 window, offset 10 runs from (790, 600)
// to (800, 590).
void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kGripLineColor, 1));
    const int right = width();
    const int bottom = height();
    for (const int offset : kGripLineOffsets) {
        painter.drawLine(right - offset, bottom, right, bottom - offset);
    }
    if (!m_fullScreen) {
        DrawTitleText(m_caption, painter, m_captionSize);
    }
}

// Without a screen the window falls back to a rectangle at the origin of kMinimumWindowSize, so
// callers always get a usable rectangle.
QRect MainWindow::Monitor() const {
    const QScreen* monitor = screen();
    return monitor != nullptr ? monitor->geometry() : QRect(QPoint(0, 0), kMinimumWindowSize);
}

// The grip is tested before the splitters, so a point in both starts a resize.
MainWindow::Drag MainWindow::DragAt(QPoint point) const {
    if (GripArea(size()).contains(point)) {
        return Drag::Grip;
    }
    if (m_splitterRect[kMapSplitter].contains(point)) {
        return Drag::MapSplitter;
    }
    if (m_splitterRect[kRunListSplitter].contains(point)) {
        return Drag::RunListSplitter;
    }
    if (m_splitterRect[kColumnSplitter].contains(point)) {
        return Drag::ColumnSplitter;
    }
    return Drag::None;
}

// Only the left button starts a drag or a move; other buttons go to QWidget.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const Drag drag = DragAt(point);
    if (drag != Drag::None) {
        // The press keeps the mouse on this window until the release.
        m_drag = drag;
        return;
    }
    // Anywhere else the surface moves the window. The window system takes the
    // pointer for the move, so the grip and the splitters are tested first.
    if (!m_maximised && !m_fullScreen && windowHandle() != nullptr) {
        // Maximised and full-screen windows are never moved, and a window without a native handle
        // cannot be.
        windowHandle()->startSystemMove();
    }
}

// Outside a drag a move only updates the cursor. During a drag every move reshapes the window at
// once.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_drag == Drag::None) {
        UpdateCursor(point);
        return;
    }
    DragTo(point);
}

void MainWindow::UpdateCursor(QPoint point) {
    switch (DragAt(point)) {
        case Drag::Grip:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case Drag::MapSplitter:
        case Drag::RunListSplitter:
            setCursor(Qt::SizeVerCursor);
            break;
        case Drag::ColumnSplitter:
            setCursor(Qt::SizeHorCursor);
            break;
        case Drag::None:
            setCursor(Qt::ArrowCursor);
            break;
    }
}

// The grip resizes only a normal window, but the cursor is set either way. Each splitter stores
// its new size and lays out at once. The run list and column splitters also repaint the graph.
// MapHeightForDrag takes only the y coordinate, while the other two also take the client size.
void MainWindow::DragTo(QPoint point) {
    // The stored sizes are not limited here: the layout limits what it uses.
    switch (m_drag) {
        case Drag::Grip:
            if (!m_maximised && !m_fullScreen) {
                resize(GripDragSize(point));
                raise();
            }
            setCursor(Qt::SizeFDiagCursor);
            break;
        case Drag::MapSplitter:
            setCursor(Qt::SizeVerCursor);
            m_mapHeight = MapHeightForDrag(point.y());
            ApplyLayout();
            break;
        case Drag::RunListSplitter:
            setCursor(Qt::SizeVerCursor);
            m_groupListHeight = GroupListHeightForDrag(m_clientSize, point.y());
            ApplyLayout();
            m_gsensorGraph->update();
            break;
        case Drag::ColumnSplitter:
            setCursor(Qt::SizeHorCursor);
            m_rightPanelWidth = RightPanelWidthForDrag(m_clientSize, point.x());
            ApplyLayout();
            m_gsensorGraph->update();
            break;
        case Drag::None:
            break;
    }
}

// The grip drag ends with one last resize to the release point, and a splitter drag with one last
// layout. After that, moves go back to updating the cursor.
void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_drag == Drag::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_drag == Drag::Grip) {
        if (!m_maximised && !m_fullScreen) {
            resize(GripDragSize(event->position().toPoint()));
        }
    } else {
        ApplyLayout();
    }
    m_drag = Drag::None;
}

// A left double click toggles maximise anywhere on the surface except the speed read-out,
// including the grip and the splitters.
void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The read-out leaves its double click to the window, which keeps the
    // unit in its settings.
    if (m_speedReadout->geometry().contains(event->position().toPoint())) {
        ToggleSpeedUnit();
        return;
    }
    ToggleMaximise();
}

// Clearing m_maximised makes the next ToggleMaximise maximise again. The preset does not change
// m_restoreRect.
void MainWindow::ApplyPreset(SizePreset preset) {
    m_maximised = false;
    setGeometry(PresetRect(preset, Monitor()));
}

// m_restoreRect is shared with full screen. Maximising saves the position and client size, and
// restoring returns to exactly that rectangle.
void MainWindow::ToggleMaximise() {
    if (!m_maximised) {
        m_restoreRect = QRect(pos(), m_clientSize);
        setGeometry(Monitor());
        m_maximised = true;
    } else {
        setGeometry(m_restoreRect);
        m_maximised = false;
    }
    raise();
    show();
}

// The flag is set so the resize or state change on the way back shows the video surface again.
void MainWindow::Minimise() {
    showMinimized();
    m_reshowVideo = true;
}

void MainWindow::ToggleFullScreen() {
    // Full screen is for watching a recording; leaving it always works,
    // whatever the catalog holds now.
    if (!m_fullScreen && m_catalog.Files().empty()) {
        return;
    }
    // Playback is paused around the geometry change in both directions and resumed only if it was
    // playing before.
    const bool wasPlaying = m_playback.PauseIfPlaying();
    if (!m_fullScreen) {
        // Entering from a maximised window saves the maximised geometry as the rectangle to return
        // to, and m_maximised stays false after leaving.
        m_restoreRect = QRect(pos(), m_clientSize);
        m_fullScreen = true;
        m_maximised = false;
        ShowControls(false);
        setGeometry(FullScreenRect(Monitor(), m_clientSize));
        raise();
        show();
        // The control that had the focus may now be hidden, so the play button takes it again, as
        // at start-up.
        m_playButton->setFocus();
        m_videoSurface->update();
    } else {
        m_fullScreen = false;
        ShowControls(true);
        setGeometry(m_restoreRect);
        raise();
        show();
    }
    m_playback.ResumeIfWasPlaying(wasPlaying);
}

}  // namespace tavrel
