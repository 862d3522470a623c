#include "focusframe.h"

#include <QPainter>
#include <QWidget>

namespace tavrel {

namespace {

// Light on the program's dark grey and on the pictures of the buttons.
const QColor kFocusColor(255, 204, 64);

}  // namespace

bool ShowsKeyboardFocus(const QWidget& widget) {
    // Qt marks the window when the focus last moved by the Tab or arrow keys
    // and clears the mark when it moves by the mouse.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void DrawFocusFrame(const QWidget& widget, QPainter& painter) {
    if (!ShowsKeyboardFocus(widget)) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFocusColor, 1, Qt::DotLine));
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace tavrel
