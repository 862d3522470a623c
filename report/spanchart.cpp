/*
 * Draws the span chart: a GPS speed plot stacked above a G-sensor plot, both on one time axis from
 * the span's start to its end in seconds relative to the incident. DrawSpanChart splits the area
 * into the two plots, fits a value range to each and hands grids and tick labels to the helpers
 * here. TimeAxis maps span milliseconds to x, ValueAxis maps a plot's values to y, and RoundStep
 * picks the spacing of both grids. Painter state is saved on entry and restored at the end, so the
 * caller's pen, brush and font are left as they were.
 */
#include "spanchart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <QPainter>
#include <QPolygonF>

#include "reportpainting.h"
#include "reporttext.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// Seconds from the incident along the width of the plots.
struct TimeAxis {
    double fromSeconds;
    double toSeconds;
    double left;
    double width;

    // Takes the offset from the incident in seconds and scales it from [fromSeconds, toSeconds]
    // onto the width; DrawSpanChart keeps the bounds at least 1 ms apart.
    double X(std::uint64_t spanMs, std::uint64_t incidentSpanMs) const {
        const double seconds =
            (static_cast<double>(spanMs) - static_cast<double>(incidentSpanMs)) / 1000;
        return left + (seconds - fromSeconds) / (toSeconds - fromSeconds) * width;
    }
};

// A plot's frame, its value grid with labels on the left and its title.
struct ValueAxis {
    double low;
    double high;
    QRectF plot;

    // Device y grows downward, so low maps to the plot's bottom and high to its top.
    double Y(double value) const {
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    }
};

void DrawValueGrid(QPainter& painter, const ValueAxis& axis, const QString& title, double unit) {
    painter.setPen(QPen(kFrameColor, 0.5 * unit));
    painter.setBrush(kPanelColor);
    painter.drawRect(axis.plot);
    // RoundStep rounds up, so a step of at least a quarter of the range gives at most five lines:
    // for 0 to 140 km/h the step is 50 and the lines are 0, 50 and 100. The step/1000 slack keeps
    // the top line when repeated additions land just above high, and a value within that slack of
    // zero is labelled 0 rather than a tiny signed number.
    const double step = RoundStep((axis.high - axis.low) / 4);
    for (double value = std::ceil(axis.low / step) * step; value <= axis.high + step / 1000;
         value += step) {
        const double y = axis.Y(value);
        painter.setPen(QPen(QColor(0xdd, 0xe1, 0xe5), 0.4 * unit));
        painter.drawLine(QPointF(axis.plot.left(), y), QPointF(axis.plot.right(), y));
        painter.setPen(kMutedTextColor);
        painter.drawText(QRectF(axis.plot.left() - 34 * unit, y - 6 * unit, 30 * unit, 12 * unit),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(std::fabs(value) < step / 1000 ? 0.0 : value, 'g', 3));
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(axis.plot.left() + 4 * unit, axis.plot.top() + 2 * unit,
                            axis.plot.width() / 2, 12 * unit),
                     Qt::AlignLeft | Qt::AlignTop, title);
}

void DrawTimeLabels(QPainter& painter, const TimeAxis& time, const QRectF& plot, double unit) {
    // About eight ticks: for a 30 s span with the incident at 10 s the step is 5 and the labels
    // run −10.0 s, −5.0 s, 0 s, +5.0 s up to +20.0 s.
    const double step = RoundStep((time.toSeconds - time.fromSeconds) / 8);
    painter.setPen(kMutedTextColor);
    for (double seconds = std::ceil(time.fromSeconds / step) * step; seconds <= time.toSeconds;
         seconds += step) {
        const double x = time.left + (seconds - time.fromSeconds) /
                                         (time.toSeconds - time.fromSeconds) * time.width;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3 * unit));
        painter.drawText(
            QRectF(x - 20 * unit, plot.bottom() + 3 * unit, 40 * unit, 12 * unit),
            Qt::AlignHCenter | Qt::AlignTop,
            std::fabs(seconds) < step / 1000 ? u"0 s"_s : ReportText::OffsetSeconds(seconds));
    }
}

}  // namespace

void DrawSpanChart(QPainter& painter, const QRectF& area, const EvidenceFacts& facts,
                   const ReportText& text) {
    const double unit = DeviceUnitsPerPoint(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = painter.font();
    small.setPointSizeF(7.5);
    painter.setFont(small);

    // 38 points on the left hold the value labels and 16 at the bottom the time ticks and their
    // labels.
    const QRectF plots = area.adjusted(38 * unit, 0, -6 * unit, -16 * unit);
    const double gap = 8 * unit;
    // The speed plot takes 42% of the height left after the gap; the G-sensor plot takes the rest.
    const QRectF speedPlot(plots.left(), plots.top(), plots.width(), (plots.height() - gap) * 0.42);
    const QRectF gPlot(plots.left(), speedPlot.bottom() + gap, plots.width(),
                       plots.bottom() - speedPlot.bottom() - gap);
    // At least 1 ms, so the time axis never has zero width.
    const double spanSeconds =
        std::max<double>(static_cast<double>(facts.toMs - facts.fromMs), 1) / 1000;
    const double incidentSeconds = static_cast<double>(facts.incidentSpanMs) / 1000;
    const TimeAxis time{-incidentSeconds, spanSeconds - incidentSeconds, plots.left(),
                        plots.width()};

    // The speed range rises to 130% of the fastest point, rounded up to a multiple of 20 and never
    // below 20 km/h: a top speed of 100 km/h gives an axis of 0 to 140.
    double topSpeedKmh = 0;
    for (const EvidenceTrackPoint& point : facts.track) {
        topSpeedKmh = std::max(topSpeedKmh, point.speedKmh);
    }
    // Headroom above the fastest speed and the largest force keeps the
    // plots' titles clear of their curves.
    const ValueAxis speedAxis{0, std::max(20.0, std::ceil(topSpeedKmh * 1.3 / 20) * 20), speedPlot};
    DrawValueGrid(painter, speedAxis, text.Text(StringId::SpeedAxis), unit);
    // Without GPS, or with no track points, the speed plot keeps its grid and shows a note on a
    // white box instead of a curve.
    if (facts.hasGps && !facts.track.empty()) {
        QPolygonF speed;
        for (const EvidenceTrackPoint& point : facts.track) {
            speed << QPointF(time.X(point.spanMs, facts.incidentSpanMs),
                             speedAxis.Y(point.speedKmh));
        }
        painter.setPen(QPen(kTrackColor, 1.4 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(speed);
    } else {
        const QString noGps = text.Text(StringId::NoGpsNote);
        const QRectF box = painter.boundingRect(speedPlot, Qt::AlignCenter, noGps)
                               .adjusted(-4 * unit, -2 * unit, 4 * unit, 2 * unit);
        painter.fillRect(box, Qt::white);
        painter.setPen(kMutedTextColor);
        painter.drawText(speedPlot, Qt::AlignCenter, noGps);
    }

    // Starting at ±0.5 G keeps the range at least 1 G wide when the samples are flat or absent.
    double low = -0.5;
    double high = 0.5;
    for (const EvidenceSample& sample : facts.samples) {
        low = std::min({low, sample.x, sample.y, sample.z});
        high = std::max({high, sample.x, sample.y, sample.z});
    }
    // An 8% margin below and three times that above: samples from −1 to 1.5 give an axis of −1.2
    // to 2.1.
    const double margin = (high - low) * 0.08;
    const ValueAxis gAxis{low - margin, high + 3 * margin, gPlot};
    DrawValueGrid(painter, gAxis, text.Text(StringId::GSensorAxis), unit);
    struct Axis {
        // Points at the sample field each curve reads, so one loop draws all three axes.
        double EvidenceSample::*value;
        QColor color;
        QString name;
    };
    const std::array<Axis, 3> axes = {{
        {&EvidenceSample::x, QColor(0xd3, 0x2f, 0x2f), u"X"_s},
        {&EvidenceSample::y, QColor(0x38, 0x8e, 0x3c), u"Y"_s},
        {&EvidenceSample::z, QColor(0x19, 0x76, 0xd2), u"Z"_s},
    }};
    // Legend entries start 70 points left of the plot's right edge and step 24 points each: a
    // short stroke in the curve's colour, then its letter.
    double legendX = gPlot.right() - 70 * unit;
    for (const Axis& axis : axes) {
        QPolygonF curve;
        for (const EvidenceSample& sample : facts.samples) {
            curve << QPointF(time.X(sample.spanMs, facts.incidentSpanMs),
                             gAxis.Y(sample.*axis.value));
        }
        painter.setPen(QPen(axis.color, 0.9 * unit));
        painter.drawPolyline(curve);
        painter.drawLine(QPointF(legendX, gPlot.top() + 8 * unit),
                         QPointF(legendX + 10 * unit, gPlot.top() + 8 * unit));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(legendX + 12 * unit, gPlot.top() + 2 * unit, 12 * unit, 12 * unit),
                         Qt::AlignLeft | Qt::AlignVCenter, axis.name);
        legendX += 24 * unit;
    }

    const double incidentX = time.X(facts.incidentSpanMs, facts.incidentSpanMs);
    painter.setPen(QPen(kIncidentColor, 1.2 * unit, Qt::DashLine));
    painter.drawLine(QPointF(incidentX, speedPlot.top()), QPointF(incidentX, gPlot.bottom()));
    painter.setPen(kIncidentColor);
    // Set 14 points down so that the label stays below the speed plot's title row.
    painter.drawText(
        QRectF(incidentX + 3 * unit, speedPlot.top() + 14 * unit, 80 * unit, 12 * unit),
        Qt::AlignLeft | Qt::AlignTop, text.Text(StringId::IncidentMark));
    DrawTimeLabels(painter, time, gPlot, unit);
    painter.restore();
}

}  // namespace tavrel
