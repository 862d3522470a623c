/*
 * Grabs the window through Qt and, while the engine surface is visible on a screen, paints that
 * screen's pixels for the surface over the matching spot.
 */
#include "screengrab.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tavrel {

QImage GrabWindowAsSeen(QWidget& window, QWidget& engineSurface) {
    QImage image = window.grab().toImage();
    // A hidden surface has no picture on the server to take.
    QScreen* screen = engineSurface.screen();
    if (!engineSurface.isVisible() || screen == nullptr) {
        return image;
    }
    const QPoint origin = engineSurface.mapToGlobal(QPoint(0, 0));
    const QPixmap video = screen->grabWindow(0, origin.x(), origin.y(), engineSurface.width(),
                                             engineSurface.height());
    QPainter painter(&image);
    // The grab starts at the window's own 0, 0, so the surface is placed by its offset within the
    // window, not by its global position.
    painter.drawPixmap(engineSurface.mapTo(&window, QPoint(0, 0)), video);
    return image;
}

}  // namespace tavrel
