#pragma once

#include <QRectF>

#include "evidencepackage.h"

class QPainter;

namespace tavrel {

// The span's track as a plain line on a light panel, projected so that a
// metre north and a metre east are the same length, with its start and end,
// the incident, a scale bar and north; no map tiles. Draws the panel alone
// when the facts hold no point.
void DrawTrack(QPainter& painter, const QRectF& area, const EvidenceFacts& facts);

}  // namespace tavrel
