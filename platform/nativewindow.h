#pragma once

class QWidget;

namespace tavrel {

// Gives the widget a native window of its own (for the media engine to draw
// into, or to lie above the engine's picture) that the window around it can
// still paint into. A window holding a web view is composed with OpenGL, and
// Qt cannot flush that composition into a native child of the plain raster
// kind: such a child shows whatever the X server last held there (black, the
// engine's last picture, a box that lay over it) instead of what the widget
// paints. Whenever the child's window is made while the window around it is
// composed with OpenGL, it is made again for OpenGL, which takes the picture.
void KeepNativeWindowComposable(QWidget& widget);

}  // namespace tavrel
