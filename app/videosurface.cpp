#include "videosurface.h"

#include <QMouseEvent>
#include <QPainter>

#include "outlinedtext.h"
#include "windowlayout.h"

namespace tavrel {

namespace {

constexpr int kOverlayTop = 10;
constexpr int kOverlayEmSize = 72;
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
    }
    update();
}

void VideoSurface::ShowScanCounter(int count) {
    if (count != m_scanCounter) {
        m_scanCounter = count;
        update();
    }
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
        m_overlayText.Draw(QStringLiteral("%1\n").arg(m_scanCounter), painter, kOverlayTop,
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
