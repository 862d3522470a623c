#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace tavrel::test {

// The window as a user sees it: its widgets as Qt draws them (the web views
// included) with, over the video surface, what the X server shows there (the
// engine's picture, which only the server holds).
inline QImage SeenOnScreen(QWidget& window, QWidget& videoSurface) {
    QImage image = window.grab().toImage();
    const QPoint origin = videoSurface.mapToGlobal(QPoint(0, 0));
    const QPixmap video = videoSurface.screen()->grabWindow(
        0, origin.x(), origin.y(), videoSurface.width(), videoSurface.height());
    QPainter painter(&image);
    painter.drawPixmap(videoSurface.mapTo(&window, QPoint(0, 0)), video);
    return image;
}

// Keeps an image where the test run's artefacts go, for people to look at.
inline void KeepScreenshot(const QImage& image, const QString& name) {
    const QDir folder(QStringLiteral(TAVREL_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    image.save(folder.filePath(name + QStringLiteral(".png")));
}

}  // namespace tavrel::test
