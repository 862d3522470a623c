/*
 * Draws the track panel from the span's GPS points without map tiles, and holds RoundStep, which
 * the chart and the scale bar both use. DrawTrack projects every point to metres on a plane around
 * the first point, fits that box into the panel at one scale for both directions, then draws the
 * line, its start and end dots and the incident marker. The scale bar takes the same
 * metres-to-device scale, and the north arrow points up, as the projection keeps north up.
 */
#include "trackdrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "reportpainting.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

double RoundStep(double roughStep) {
    // The power of ten at or below the rough step; the first of 1, 2 and 5 times it that reaches
    // the rough step is taken, else 10 times it: 23 gives 50 and 60 gives 100.
    const double power = std::pow(10.0, std::floor(std::log10(roughStep)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= roughStep) {
            return factor * power;
        }
    }
    return 10 * power;
}

namespace {

// Length of one degree of latitude in metres, used for longitude too after the cosine scale.
constexpr double kMetresPerDegree = 111'320;

// Degrees east and north as metres from the track's first point: close
// enough for a span of a few kilometres.
struct PlaneProjection {
    GeoPoint origin;
    double eastScale;

    explicit PlaneProjection(const GeoPoint& first)
        : origin(first), eastScale(std::cos(first.latitude * std::numbers::pi / 180)) {}

    QPointF Metres(const GeoPoint& point) const {
        return {(point.longitude - origin.longitude) * eastScale * kMetresPerDegree,
                (point.latitude - origin.latitude) * kMetresPerDegree};
    }
};

void DrawScaleBar(QPainter& painter, const QRectF& area, double devicePerMetre, double unit) {
    // A quarter of the panel width in metres, rounded up: for 400 device units at 0.5 per metre
    // the bar is 200 m and 100 units long.
    const double barMetres = RoundStep(area.width() / 4 / devicePerMetre);
    const double barLength = barMetres * devicePerMetre;
    const QPointF left(area.left() + 10 * unit, area.bottom() - 10 * unit);
    painter.setPen(QPen(Qt::black, 1.2 * unit));
    painter.drawLine(left, left + QPointF(barLength, 0));
    painter.drawLine(left, left - QPointF(0, 3 * unit));
    painter.drawLine(left + QPointF(barLength, 0), left + QPointF(barLength, -3 * unit));
    const QString label =
        barMetres >= 1000 ? u"%1 km"_s.arg(barMetres / 1000) : u"%1 m"_s.arg(barMetres);
    painter.drawText(QRectF(left.x(), left.y() - 16 * unit, barLength + 40 * unit, 12 * unit),
                     Qt::AlignLeft | Qt::AlignBottom, label);
}

void DrawNorth(QPainter& painter, const QRectF& area, double unit) {
    const QPointF tip(area.right() - 14 * unit, area.top() + 10 * unit);
    QPolygonF arrow;
    arrow << tip << tip + QPointF(4 * unit, 12 * unit) << tip + QPointF(0, 9 * unit)
          << tip + QPointF(-4 * unit, 12 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(tip.x() - 10 * unit, tip.y() + 12 * unit, 20 * unit, 12 * unit),
                     Qt::AlignCenter, u"N"_s);
}

// The point of the track nearest in time to the incident.
const EvidenceTrackPoint& IncidentPoint(const EvidenceFacts& facts) {
    // Needs a non-empty track, which DrawTrack checks before it gets here. The distance subtracts
    // the smaller unsigned time from the larger, so a point before the incident does not wrap; on
    // a tie the earlier point is kept.
    return *std::min_element(facts.track.begin(), facts.track.end(),
                             [&](const EvidenceTrackPoint& a, const EvidenceTrackPoint& b) {
                                 const auto distance = [&](std::uint64_t ms) {
                                     return ms > facts.incidentSpanMs ? ms - facts.incidentSpanMs
                                                                      : facts.incidentSpanMs - ms;
                                 };
                                 return distance(a.spanMs) < distance(b.spanMs);
                             });
}

}  // namespace

void DrawTrack(QPainter& painter, const QRectF& area, const EvidenceFacts& facts) {
    const double unit = DeviceUnitsPerPoint(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrameColor, 0.5 * unit));
    painter.setBrush(kPanelColor);
    // Drawn before the empty check, so a track without points still leaves its panel.
    painter.drawRect(area);
    if (facts.track.empty()) {
        painter.restore();
        return;
    }

    const PlaneProjection projection(facts.track.front().point);
    std::vector<QPointF> metres;
    metres.reserve(facts.track.size());
    for (const EvidenceTrackPoint& point : facts.track) {
        metres.push_back(projection.Metres(point.point));
    }
    const auto [minX, maxX] = std::minmax_element(
        metres.begin(), metres.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(
        metres.begin(), metres.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    // At least 200 m across, so that a car standing still is a dot in the
    // middle rather than its GPS noise blown up to the whole panel.
    const double spanX = std::max(maxX->x() - minX->x(), 200.0);
    const double spanY = std::max(maxY->y() - minY->y(), 200.0);
    // 24 points of margin all round, 30 at the bottom where the scale bar sits.
    const QRectF inner = area.adjusted(24 * unit, 24 * unit, -24 * unit, -30 * unit);
    // The smaller ratio gives one scale for both directions, so the whole box fits and shapes are
    // not stretched.
    const double devicePerMetre = std::min(inner.width() / spanX, inner.height() / spanY);
    const QPointF middleMetres((minX->x() + maxX->x()) / 2, (minY->y() + maxY->y()) / 2);
    // Puts the box's middle on the panel's centre and negates y, since north is up but device y
    // grows down.
    const auto toDevice = [&](QPointF m) {
        return inner.center() + QPointF((m.x() - middleMetres.x()) * devicePerMetre,
                                        -(m.y() - middleMetres.y()) * devicePerMetre);
    };

    QPolygonF line;
    for (const QPointF& m : metres) {
        line << toDevice(m);
    }
    painter.setPen(QPen(kTrackColor, 2.2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);

    painter.setPen(QPen(Qt::white, 1 * unit));
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.drawEllipse(line.front(), 3.5 * unit, 3.5 * unit);
    painter.setBrush(Qt::black);
    painter.drawEllipse(line.back(), 3.5 * unit, 3.5 * unit);

    // The recorded incident place when there is one, otherwise the track point nearest the
    // incident in time.
    const QPointF incident = toDevice(
        projection.Metres(facts.incidentPlace ? *facts.incidentPlace : IncidentPoint(facts).point));
    painter.setPen(QPen(kIncidentColor, 1.6 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(incident, 7 * unit, 7 * unit);
    painter.setBrush(kIncidentColor);
    painter.drawEllipse(incident, 2.5 * unit, 2.5 * unit);

    QFont small = painter.font();
    small.setPointSizeF(7.5);
    painter.setFont(small);
    DrawScaleBar(painter, area, devicePerMetre, unit);
    DrawNorth(painter, area, unit);
    painter.restore();
}

}  // namespace tavrel
