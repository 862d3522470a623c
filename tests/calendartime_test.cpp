#include "calendartime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tavrel {
namespace {

// Runs the test body in another zone and puts the test's own back after it.
class ZoneTest : public ::testing::Test {
protected:
    void TearDown() override { UseZone("UTC"); }

    static void UseZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ReadLocalTimeZone();
    }

    // What mktime makes of the fields with the zone's rules deciding on
    // daylight saving. Its choice for a time shown twice follows the offset
    // of its previous call, so the same wall time a day earlier is converted
    // first: the offset from before the change, whose showing comes first.
    static std::optional<std::int64_t> Mktime(const CalendarFields& fields) {
        const auto convert = [](const CalendarFields& f, int dayShift) {
            std::tm tm{};
            tm.tm_year = f.year - 1900;
            tm.tm_mon = f.month - 1;
            tm.tm_mday = f.day + dayShift;
            tm.tm_hour = f.hour;
            tm.tm_min = f.minute;
            tm.tm_sec = f.second;
            tm.tm_isdst = -1;
            const std::time_t time = std::mktime(&tm);
            return std::make_pair(time, tm.tm_year + 1900);
        };
        convert(fields, -1);
        const auto [time, year] = convert(fields, 0);
        if (time < 0 || year > 3000) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(time);
    }
};

TEST_F(ZoneTest, LocalTimesAreWhatMktimeMakesOfThemInEveryZone) {
    // Zones with summer time either side of the equator, half-hour changes,
    // none at all, rules given as text, and a change at midnight.
    for (const char* zone :
         {"UTC", "Europe/Berlin", "America/New_York", "Australia/Sydney", "Australia/Lord_Howe",
          "Asia/Tokyo", "America/Sao_Paulo", "EST5EDT,M3.2.0,M11.1.0", "JST-9"}) {
        UseZone(zone);
        // Every quarter of an hour of a year that had summer time in each.
        int compared = 0;
        for (int day = 0; day < 365; ++day) {
            for (int quarter = 0; quarter < 96; ++quarter) {
                const CalendarFields fields{2018, 1, 1 + day, quarter / 4, 15 * (quarter % 4), 0};
                const auto expected = Mktime(fields);
                ASSERT_EQ(LocalCalendarTime(fields), expected)
                    << zone << " day " << day << " " << quarter / 4 << ":" << 15 * (quarter % 4);
                ++compared;
            }
        }
        EXPECT_EQ(compared, 365 * 96);
    }
}

TEST_F(ZoneTest, TheEdgesOfWhatTheViewerRepresents) {
    struct Case {
        const char* zone;
        CalendarFields fields;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"UTC", {1970, 1, 1, 0, 0, 0}, 0},
        {"UTC", {1969, 12, 31, 23, 59, 59}, std::nullopt},
        {"JST-9", {1970, 1, 1, 9, 0, 0}, 0},
        {"JST-9", {1970, 1, 1, 8, 59, 59}, std::nullopt},
        {"UTC", {3000, 12, 31, 23, 59, 59}, 32535215999},
        {"UTC", {3001, 1, 1, 0, 0, 0}, std::nullopt},
        {"UTC", {2012, 2, 31, 10, 0, 0}, 1330682400},  // runs on to 2 March (a leap year)
        {"UTC", {2012, 14, 1, 0, 0, 0}, 1359676800},   // runs on to February of the next
        // 2:30 is skipped on the last Sunday of March and shown twice in October.
        {"Europe/Berlin", {2021, 3, 28, 2, 30, 0}, 1616895000},   // taken as 3:30 summer time
        {"Europe/Berlin", {2021, 10, 31, 2, 30, 0}, 1635640200},  // its summer-time showing
    };
    for (const Case& c : cases) {
        UseZone(c.zone);
        EXPECT_EQ(LocalCalendarTime(c.fields), c.expected)
            << c.zone << " " << c.fields.year << "-" << c.fields.month << "-" << c.fields.day << " "
            << c.fields.hour << ":" << c.fields.minute << ":" << c.fields.second;
    }
}

TEST_F(ZoneTest, AChangedZoneCountsFromTheNextReading) {
    const CalendarFields noon{2012, 5, 1, 12, 0, 0};
    UseZone("UTC");
    EXPECT_EQ(LocalCalendarTime(noon), 1335873600);
    ::setenv("TZ", "JST-9", 1);
    EXPECT_EQ(LocalCalendarTime(noon), 1335873600);  // the zone read last
    ReadLocalTimeZone();
    EXPECT_EQ(LocalCalendarTime(noon), 1335873600 - 9 * 3600);
    EXPECT_EQ(FormatLocalTime(1335873600 - 9 * 3600, "%H:%M"), "12:00");
}

}  // namespace
}  // namespace tavrel
