#pragma once

class QPainter;
class QWidget;

namespace tavrel {

// The frame a control that paints itself draws round its edge while it has
// the keyboard focus and the user moved that focus with the keyboard, as the
// platform's styles do: a click that focuses nothing new shows none.
bool ShowsKeyboardFocus(const QWidget& widget);
void DrawFocusFrame(const QWidget& widget, QPainter& painter);

}  // namespace tavrel
