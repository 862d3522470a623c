/*
 * Maps each event kind to a colour and a name through one table, and formats speeds, durations and
 * the one-line run statistics. The slider, graph, map and event list therefore all show the same
 * texts. No-break spaces hold each label to its figure, while the separators between statistics
 * keep ordinary spaces where the line may wrap.
 */
#include "runeventtext.h"

#include <cmath>

#include "languagetable.h"

namespace tavrel {
namespace {

constexpr double kKmPerMile = 1.609344;

struct KindLook {
    RunEventKind kind;
    StringId name;
    QRgb color;
};

// Braking red as brake lights, acceleration green, cornering amber, impacts
// magenta; the camera's own locks in the blue of a locked list row.
constexpr KindLook kKinds[] = {
    {RunEventKind::Braking, StringId::BrakingEvent, 0xffff3b30},
    {RunEventKind::Acceleration, StringId::AccelerationEvent, 0xff34c759},
    {RunEventKind::Cornering, StringId::CorneringEvent, 0xffffb000},
    {RunEventKind::Impact, StringId::ImpactEvent, 0xffff2dd2},
    {RunEventKind::LockedRecording, StringId::LockedRecordingEvent, 0xff3d8bff},
};

const KindLook& LookOf(RunEventKind kind) {
    for (const KindLook& look : kKinds) {
        if (look.kind == kind) {
            return look;
        }
    }
    // A kind missing from the table gets the first entry's name and colour.
    return kKinds[0];
}

// "1:05:09" for hours, minutes and seconds.
QString DurationText(std::uint64_t ms) {
    // Milliseconds below a whole second are dropped. For 3909000 ms, 3909 s gives hours 1, minutes
    // 65 % 60 = 5 and seconds 9, so "1:05:09". Hours are not wrapped and may run past 24.
    const std::uint64_t seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Labelled(StringId label, const QString& figure) {
    // A statistic and its figure stay on one line.
    return LoadUiString(label).replace(QLatin1Char(' '), QChar(0x00a0)) + QChar(0x00a0) + figure;
}

}  // namespace

QColor RunEventColor(RunEventKind kind) {
    return QColor::fromRgb(LookOf(kind).color);
}

QString RunEventColorName(RunEventKind kind) {
    return RunEventColor(kind).name(QColor::HexRgb);
}

QString RunEventName(const RunEvent& event) {
    if (event.kind == RunEventKind::Impact && event.suspected) {
        return LoadUiString(StringId::SuspectedImpactEvent);
    }
    return LoadUiString(LookOf(event.kind).name);
}

QString SpeedText(double speedKmh, bool mph) {
    // No line breaks inside a figure: a statistics line wraps between them.
    return mph ? QStringLiteral("%1\u00a0mph").arg(std::lround(speedKmh / kKmPerMile))
               : QStringLiteral("%1\u00a0km/h").arg(std::lround(speedKmh));
}

QString RunStatisticsText(const TripStatistics& statistics, int eventCount, bool mph) {
    // Metres to kilometres, then to miles when mph: 12345 m is 12.345 km, shown as "12.3 km", or
    // about 7.67 mi, shown as "7.7 mi".
    const double distance = statistics.distanceM / 1000 / (mph ? kKmPerMile : 1);
    const QString parts[] = {
        Labelled(StringId::RunDistance,
                 QStringLiteral("%1\u00a0%2")
                     .arg(distance, 0, 'f', 1)
                     .arg(mph ? QStringLiteral("mi") : QStringLiteral("km"))),
        Labelled(StringId::RunDriving, DurationText(statistics.drivingMs)),
        Labelled(StringId::RunStopped, DurationText(statistics.stoppedMs)),
        Labelled(StringId::RunTopSpeed, SpeedText(statistics.maxSpeedKmh, mph)),
        Labelled(
            StringId::RunAverageSpeed,
            QStringLiteral("%1 (%2)").arg(SpeedText(statistics.avgSpeedKmh, mph),
                                          Labelled(StringId::RunMovingAverage,
                                                   SpeedText(statistics.movingAvgSpeedKmh, mph)))),
        Labelled(StringId::RunEventCount, QString::number(eventCount)),
    };
    QString line;
    for (const QString& part : parts) {
        // A separator goes only between parts, never before the first.
        line += (line.isEmpty() ? QString() : QStringLiteral("  \u00b7  ")) + part;
    }
    return line;
}

}  // namespace tavrel
