#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include <QString>
#include <QStringView>

#include "runevents.h"
#include "stringids.h"
#include "stringmodule.h"

namespace tavrel {

// The report's texts in one language, and its figures written the same way
// on every page.
class ReportText {
public:
    explicit ReportText(LangId language) : m_language(language) {}

    // The text of the id in the report's language, else in English.
    QString Text(StringId id) const;
    // The text with its "%s" taken, in order, by the arguments; what is put
    // in is not searched again.
    QString Format(StringId id, std::initializer_list<QStringView> arguments) const;

    // "2026-05-01 10:22:33"; "unknown" for 0.
    QString UtcTime(std::int64_t time) const;
    // The same moment in this computer's time zone, with its offset.
    QString LocalTime(std::int64_t time) const;
    QString Speed(std::optional<double> speedKmh) const;
    QString Force(std::optional<double> g) const;
    QString Place(const std::optional<GeoPoint>& place) const;
    QString EventKind(const RunEvent& event) const;
    // "+12.3 s" from the incident.
    static QString OffsetSeconds(double seconds);

private:
    LangId m_language;
};

}  // namespace tavrel
