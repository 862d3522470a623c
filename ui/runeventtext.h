#pragma once

#include <QColor>
#include <QString>

#include "runevents.h"
#include "tripstatistics.h"

namespace tavrel {

// The texts and colours that show a run's events and statistics, alike on
// the position slider, the G-sensor graph, the map and the event list.

// One colour per kind, readable on the black slider and graph and on a map.
QColor RunEventColor(RunEventKind kind);
// The colour as the map page takes it: "#rrggbb".
QString RunEventColorName(RunEventKind kind);

// "Harsh braking", or "Impact (suspected: ...)" for a single-sample impact.
QString RunEventName(const RunEvent& event);

// A speed in the unit the speed read-out shows: "47 km/h", "29 mph".
QString SpeedText(double speedKmh, bool mph);

// One line: distance, driving and stopped time, top and average speeds and
// the number of events, in the unit the speed read-out shows.
QString RunStatisticsText(const TripStatistics& statistics, int eventCount, bool mph);

}  // namespace tavrel
