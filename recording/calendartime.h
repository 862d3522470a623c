#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// Wall-clock fields of a moment, taken as local time.
struct CalendarFields {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads the local time zone again: TZ when it is set, else the system's zone.
// The conversions below use the zone read last (the first of them reads it),
// so that a folder scan reads it once rather than once per recording; every
// scan starts with this, which is how a changed TZ or system zone reaches
// the next scan.
void ReadLocalTimeZone();

// Seconds since 1970-01-01 00:00 UTC of wall-clock fields read as local time
// (the local-time rules decide on daylight saving), with the days of the
// month carried over as mktime does (31 February is 3 March). A time the
// clocks skip when they go forward is taken with the offset from before the
// change (02:30 in a gap that ends at 03:00 is 03:30); a time they show twice
// when they go back is its first showing. Nothing for a moment the viewer
// does not represent: before 1970 or after the year 3000.
std::optional<std::int64_t> LocalCalendarTime(const CalendarFields& fields);

// A calendar time formatted in local time with strftime's format.
std::string FormatLocalTime(std::int64_t time, const char* format);

// A calendar time and milliseconds in UTC, in ISO 8601 as GPX and other
// exchange formats want it: 2012-05-01T10:20:30.250Z.
std::string FormatUtcIsoTime(std::int64_t time, int milliseconds);

}  // namespace tavrel
