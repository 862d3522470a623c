#pragma once

#include <QRectF>

#include "evidencepackage.h"

class QPainter;

namespace tavrel {

class ReportText;

// The span's GPS speed above and its G-sensor axes below, on one time axis
// in seconds from the incident, which a red line marks across both.
void DrawSpanChart(QPainter& painter, const QRectF& area, const EvidenceFacts& facts,
                   const ReportText& text);

}  // namespace tavrel
