#pragma once

#include <QImage>

class QWidget;

namespace tavrel {

// The window as a user sees it: its widgets as Qt draws them, the web views
// included, with what the X server shows over the native child the media
// engine draws into. The engine's picture reaches only the server, so a grab
// of the widgets alone leaves that child black.
QImage GrabWindowAsSeen(QWidget& window, QWidget& engineSurface);

}  // namespace tavrel
