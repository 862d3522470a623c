#include "nativewindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tavrel {

namespace {

// Watches the widget's native window being made (at the first show, and
// again whenever Qt makes the window around it anew, as it does when a web
// view turns it to OpenGL).
class ComposableKeeper : public QObject {
public:
    explicit ComposableKeeper(QWidget& widget) : QObject(&widget), m_widget(widget) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && m_widget.internalWinId() != 0) {
            // Once Qt has finished making it, not in the middle.
            QMetaObject::invokeMethod(this, &ComposableKeeper::MakeComposable,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    void MakeComposable() {
        QWindow* window = m_widget.windowHandle();
        const QWidget* around = m_widget.window();
        if (window == nullptr || window->surfaceType() == QSurface::OpenGLSurface ||
            around->windowHandle() == nullptr ||
            around->windowHandle()->surfaceType() != QSurface::OpenGLSurface) {
            return;
        }
        // The kind is chosen as the window is made: made again, with a new id,
        // which the widget announces with another WinIdChange event, and shown
        // again when the widget shows.
        const bool shown = m_widget.isVisible();
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->destroy();
        window->create();
        if (shown) {
            m_widget.hide();
            m_widget.show();
        }
    }

    QWidget& m_widget;
};

}  // namespace

void KeepNativeWindowComposable(QWidget& widget) {
    widget.setAttribute(Qt::WA_NativeWindow);
    // Only its own window: the window around it stays one native window.
    widget.setAttribute(Qt::WA_DontCreateNativeAncestors);
    new ComposableKeeper(widget);
}

}  // namespace tavrel
