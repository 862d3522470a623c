#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include "screengrab.h"

namespace tavrel::test {

// The window as a user sees it, the engine's picture over the video surface
// included, as the program's screenshot aid takes it.
inline QImage SeenOnScreen(QWidget& window, QWidget& videoSurface) {
    return GrabWindowAsSeen(window, videoSurface);
}

// Keeps an image where the test run's artefacts go, for people to look at.
inline void KeepScreenshot(const QImage& image, const QString& name) {
    const QDir folder(QStringLiteral(TAVREL_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    image.save(folder.filePath(name + QStringLiteral(".png")));
}

}  // namespace tavrel::test
