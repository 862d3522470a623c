#include "calendartime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tavrel {

namespace {

constexpr int kLastRepresentableYear = 3000;
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Days from 1970-01-01 to the first of the month in the proleptic Gregorian
// calendar (the days-from-civil count of eras of 400 years).
std::int64_t DaysToMonth(std::int64_t year, int month) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The wall clock as a count of seconds, as though it were UTC. Days past the
// end of the month run on into the next.
std::int64_t WallSeconds(std::int64_t year, int month, int day, int hour, int minute, int second) {
    return (DaysToMonth(year, month) + day - 1) * kSecondsPerDay + hour * 3600 + minute * 60 +
           second;
}

struct LocalMoment {
    std::int64_t offsetSeconds = 0;  // local wall clock minus UTC
    int year = 0;
};

// localtime_r, unlike mktime, does not read the zone again on every call.
std::optional<LocalMoment> LocalMomentAt(std::int64_t time) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    if (::localtime_r(&value, &local) == nullptr) {
        return std::nullopt;
    }
    const std::int64_t wall = WallSeconds(std::int64_t{local.tm_year} + 1900, local.tm_mon + 1,
                                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return LocalMoment{wall - time, local.tm_year + 1900};
}

// The moment the wall clock shows `wall` with the offset, when the offset is
// the one in force then.
std::optional<std::int64_t> ShownWith(std::int64_t wall, std::int64_t offset) {
    const auto moment = LocalMomentAt(wall - offset);
    if (moment && moment->offsetSeconds == offset) {
        return wall - offset;
    }
    return std::nullopt;
}

std::optional<std::int64_t> MomentOfWallClock(std::int64_t wall) {
    // Zones change their offset far less often than once a day, so the
    // offsets a day either side are the only ones the moment can have; no
    // offset reaches a day.
    const auto before = LocalMomentAt(wall - kSecondsPerDay);
    const auto after = LocalMomentAt(wall + kSecondsPerDay);
    if (!before || !after) {
        return std::nullopt;
    }
    const auto withBefore = ShownWith(wall, before->offsetSeconds);
    const auto withAfter = ShownWith(wall, after->offsetSeconds);
    if (withBefore && withAfter) {
        return std::min(*withBefore, *withAfter);  // shown twice: the first showing
    }
    if (withBefore || withAfter) {
        return withBefore ? withBefore : withAfter;
    }
    if (before->offsetSeconds == after->offsetSeconds) {
        // Two changes within the two days: the offset of the moment reached.
        const auto reached = LocalMomentAt(wall - before->offsetSeconds);
        if (reached) {
            if (const auto shown = ShownWith(wall, reached->offsetSeconds)) {
                return shown;
            }
        }
    }
    // Skipped when the clocks went forward: the offset from before the change.
    return wall - before->offsetSeconds;
}

}  // namespace

void ReadLocalTimeZone() {
    ::tzset();
}

std::optional<std::int64_t> LocalCalendarTime(const CalendarFields& fields) {
    if (fields.year > kLastRepresentableYear) {
        return std::nullopt;
    }
    // Months past December run on into the next years, as days do.
    const std::int64_t months = std::int64_t{fields.year} * 12 + fields.month - 1;
    const std::int64_t year = (months >= 0 ? months : months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    const auto time = MomentOfWallClock(
        WallSeconds(year, month, fields.day, fields.hour, fields.minute, fields.second));
    if (!time || *time < 0) {
        return std::nullopt;
    }
    const auto moment = LocalMomentAt(*time);
    if (!moment || moment->year > kLastRepresentableYear) {
        return std::nullopt;
    }
    return time;
}

std::string FormatLocalTime(std::int64_t time, const char* format) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    if (::localtime_r(&value, &local) == nullptr) {
        return {};
    }
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string FormatUtcIsoTime(std::int64_t time, int milliseconds) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm utc{};
    ::gmtime_r(&value, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", milliseconds);
    return std::string(text) + millis + "Z";
}

}  // namespace tavrel
