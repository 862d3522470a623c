#include "videosurface.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "outlinedtext.h"
#include "windowlayout.h"

namespace tavrel {

namespace {

constexpr int kOverlayTop = 10;
constexpr int kOverlayEmSize = 72;
// A scan counts thousands of files a second. Ten counts a second read as a
// steady rise, and each costs the scan a paint of large outlined digits.
constexpr qint64 kCounterIntervalMs = 100;

}  // namespace

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    // The engine needs an X window of its own to draw into; the window around
    // it and its other children stay ordinary widgets.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Every paint covers the whole surface: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoSurface::SetOverlayShown(bool shown) {
    m_overlayShown = shown;
    if (shown) {
        m_scanCounter = 0;
        m_lastCounterPaint.invalidate();
    }
    repaint();
}

void VideoSurface::ShowFinalScanCounter(int count) {
    m_scanCounter = count;
    repaint();
    m_lastCounterPaint.start();
}

void VideoSurface::ShowScanCounter(int count) {
    // The scan's first report is the 0 already shown; its first file shows
    // at once, later ones at the pace above.
    const bool changed = count != m_scanCounter;
    m_scanCounter = count;
    if (!changed ||
        (m_lastCounterPaint.isValid() && m_lastCounterPaint.elapsed() < kCounterIntervalMs)) {
        return;
    }
    // The scan holds the user-interface thread: the count is painted now,
    // and the window composes it (and answers the desktop) before the scan
    // goes on. The user's input waits until the scan has ended.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lastCounterPaint.start();
}

bool VideoSurface::event(QEvent* event) {
    // Asking for winId here would make a window while Qt destroys one.
    if (event->type() == QEvent::WinIdChange && internalWinId() != 0) {
        emit nativeWindowChanged(internalWinId());
    }
    return QWidget::event(event);
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackgroundColor);
    if (m_overlayShown) {
        DrawOverlayText(QStringLiteral("%1\n").arg(m_scanCounter), painter, kOverlayTop,
                        kOverlayEmSize);
    }
}

void VideoSurface::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void VideoSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

}  // namespace tavrel
