#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QPainter>

namespace tavrel {

// The report is laid out in typographic points; the painter draws in the
// PDF writer's device units.
inline double DeviceUnitsPerPoint(const QPainter& painter) {
    return painter.device()->logicalDpiX() / 72.0;
}

// The colours every part of the report shares: the incident in red, the
// track and the speed in the same blue.
inline const QColor kIncidentColor{0xc6, 0x28, 0x28};
inline const QColor kTrackColor{0x1f, 0x5f, 0xbf};
inline const QColor kFrameColor{0x9a, 0xa3, 0xad};
inline const QColor kPanelColor{0xf4, 0xf6, 0xf8};
inline const QColor kMutedTextColor{0x55, 0x5d, 0x66};

// A round step of about `roughStep`: 1, 2 or 5 times a power of ten.
double RoundStep(double roughStep);

}  // namespace tavrel
