/*
 * Turns the report's figures and events into display text in one language. Every lookup goes
 * through Text, and each formatter writes a missing time, speed, force or place with the
 * UnknownValue text, so gaps read the same on every page.
 */
#include "reporttext.h"

#include <cmath>

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

QString ReportText::Text(StringId id) const {
    std::optional<QString> text = LoadStringForLanguage(Number(id), m_language, ProgramModule());
    // Falls back to English when the report's language has no text for the id; if neither has one,
    // the result is an empty string.
    if (!text) {
        text = LoadStringForLanguage(Number(id), kEnglishLangId, ProgramModule());
    }
    return text.value_or(QString());
}

QString ReportText::Format(StringId id, std::initializer_list<QStringView> arguments) const {
    QString text = Text(id);
    FillPlaceholders(text, u"%s", arguments);
    return text;
}

QString ReportText::UtcTime(std::int64_t time) const {
    if (time == 0) {
        return Text(StringId::UnknownValue);
    }
    // Read as UTC, so the text does not depend on this computer's time zone.
    return QDateTime::fromSecsSinceEpoch(time, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString ReportText::LocalTime(std::int64_t time) const {
    if (time == 0) {
        return Text(StringId::UnknownValue);
    }
    // Without a zone argument the moment is read in local time, and the offset name is taken from
    // that zone at that very moment.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time);
    return local.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" ("_s +
           local.timeZone().displayName(local, QTimeZone::OffsetName) + u')';
}

QString ReportText::Speed(std::optional<double> speedKmh) const {
    // Rounded to the nearest whole km/h: 49.6 gives "50 km/h".
    return speedKmh ? u"%1 km/h"_s.arg(std::lround(*speedKmh)) : Text(StringId::UnknownValue);
}

QString ReportText::Force(std::optional<double> g) const {
    return g ? u"%1 G"_s.arg(*g, 0, 'f', 2) : Text(StringId::UnknownValue);
}

QString ReportText::Place(const std::optional<GeoPoint>& place) const {
    if (!place) {
        return Text(StringId::UnknownValue);
    }
    return u"%1, %2"_s.arg(place->latitude, 0, 'f', 6).arg(place->longitude, 0, 'f', 6);
}

QString ReportText::EventKind(const RunEvent& event) const {
    switch (event.kind) {
        case RunEventKind::Braking:
            return Text(StringId::BrakingEvent);
        case RunEventKind::Acceleration:
            return Text(StringId::AccelerationEvent);
        case RunEventKind::Cornering:
            return Text(StringId::CorneringEvent);
        case RunEventKind::Impact:
            return Text(event.suspected ? StringId::SuspectedImpactEvent : StringId::ImpactEvent);
        case RunEventKind::LockedRecording:
            return Text(StringId::LockedRecordingEvent);
    }
    // Reached only for a kind outside the cases above; the result is then empty.
    return {};
}

QString ReportText::OffsetSeconds(double seconds) {
    // A true minus sign or a plus, then the magnitude with one decimal: -12.34 gives "−12.3 s" and
    // 0 gives "+0.0 s".
    return u"%1%2 s"_s.arg(seconds < 0 ? u"\u2212"_s : u"+"_s).arg(std::fabs(seconds), 0, 'f', 1);
}

}  // namespace tavrel
