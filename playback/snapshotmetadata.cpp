/*
 * Turns the frame time and GPS record held by SnapshotMetadata into EXIF tags and splices them
 * into an encoded picture. SetFrameTime and SetFix each replace their own optional part, and
 * WriteInto reads both. WriteInto builds the tags in a scratch ExifData, opens the picture from
 * memory with exiv2, copies the tags over the picture's existing EXIF and reads the rewritten
 * bytes back. Positions become degree, minute and second rationals, other numbers become whole
 * rationals, and the GPS date and time are written only for a record whose own clock fields look
 * plausible.
 */
#include "snapshotmetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

// exiv2 0.27 hands its images out in std::auto_ptr, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "calendartime.h"
#include "logging.h"

namespace tavrel {

namespace {

// Seconds of arc are kept to a ten-thousandth, a few millimetres on the
// ground: finer than any receiver, coarse enough for 32-bit rationals.
constexpr std::int64_t kArcSecondParts = 10000;

// Degrees, minutes and seconds of an angle's size, as three rationals.
std::string DegreesMinutesSeconds(double degrees) {
    // The size is rounded once, in ten-thousandths of a second of arc, before it is split, so a
    // carry lands in the minutes or degrees and never gives 60 seconds. For 12.5 degrees, parts is
    // 450,000,000, which gives 12 degrees, 750 % 60 = 30 minutes and 0 seconds. For 1.0001
    // degrees, parts is 36,003,600, which gives 1 degree, 0 minutes and 3600/10000 seconds. The
    // sign is dropped here because the Ref tags carry it.
    const std::int64_t parts = std::llround(std::fabs(degrees) * 3600 * kArcSecondParts);
    const std::int64_t wholeDegrees = parts / (3600 * kArcSecondParts);
    const std::int64_t minutes = parts / (60 * kArcSecondParts) % 60;
    const std::int64_t seconds = parts % (60 * kArcSecondParts);
    char text[80];
    // Degrees and minutes are whole rationals, and the seconds keep kArcSecondParts as their
    // denominator.
    std::snprintf(text, sizeof text, "%lld/1 %lld/1 %lld/%lld",
                  static_cast<long long>(wholeDegrees), static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(kArcSecondParts));
    return text;
}

// A whole number as an EXIF rational, for example 57 becomes "57/1".
std::string Whole(long long value) {
    return std::to_string(value) + "/1";
}

// Zero-pads to two digits, so month 3 becomes "03", as the GPS date stamp needs.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The record's own date and time, when it carries a plausible one.
bool HasReceiverClock(const GpsRecord& record) {
    // A year offset of 0 counts as no date at all. The other fields only have to lie in calendar
    // and clock ranges; a day is not checked against its month.
    return record.yearOffset != 0 && record.month >= 1 && record.month <= 12 && record.day >= 1 &&
           record.day <= 31 && record.hour <= 23 && record.minute <= 59 && record.second <= 59;
}

}  // namespace

void SnapshotMetadata::SetFrameTime(std::int64_t recordingStart, std::int64_t frameMs) {
    // A start of 0 means the recording's start is unknown, so any earlier frame time is dropped
    // and the picture gets no date tags.
    if (recordingStart == 0) {
        m_frameTime.reset();
        return;
    }
    // A negative offset is taken as the recording's start. For example, 83,250 ms gives the start
    // plus 83 seconds and 250 milliseconds.
    frameMs = std::max<std::int64_t>(frameMs, 0);
    m_frameTime = FrameTime{recordingStart + frameMs / 1000, static_cast<int>(frameMs % 1000)};
}

void SnapshotMetadata::SetFix(const GpsRecord& record) {
    // The fix is cleared first, so a rejected record also removes the tags of any earlier one.
    m_fix.reset();
    const std::optional<GeoPoint> point = MapPointOf(record);
    // The map's bound lets through latitudes up to 200 degrees, which no
    // photo program can place.
    if (!point || std::fabs(point->latitude) > 90 || std::fabs(point->longitude) > 180) {
        return;
    }
    m_fix = Fix{*point, record};
}

std::string SnapshotMetadata::FrameTimeText() const {
    // Formats the frame's seconds in the colon-separated layout that EXIF dates use.
    return m_frameTime ? FormatLocalTime(m_frameTime->seconds, "%Y:%m:%d %H:%M:%S") : std::string();
}

bool SnapshotMetadata::WriteInto(QByteArray& picture) const {
    Exiv2::ExifData tags;
    if (m_frameTime) {
        tags["Exif.Photo.DateTimeOriginal"] = FrameTimeText();
        char milliseconds[8];
        // The milliseconds are zero-padded to three digits, so 7 becomes "007".
        std::snprintf(milliseconds, sizeof milliseconds, "%03d", m_frameTime->milliseconds);
        tags["Exif.Photo.SubSecTimeOriginal"] = std::string(milliseconds);
    }
    if (m_fix) {
        const GpsRecord& record = m_fix->record;
        tags["Exif.GPSInfo.GPSVersionID"] = std::string("2 3 0 0");
        tags["Exif.GPSInfo.GPSMapDatum"] = std::string("WGS-84");
        tags["Exif.GPSInfo.GPSLatitudeRef"] = std::string(m_fix->position.latitude < 0 ? "S" : "N");
        tags["Exif.GPSInfo.GPSLatitude"] = DegreesMinutesSeconds(m_fix->position.latitude);
        tags["Exif.GPSInfo.GPSLongitudeRef"] =
            std::string(m_fix->position.longitude < 0 ? "W" : "E");
        tags["Exif.GPSInfo.GPSLongitude"] = DegreesMinutesSeconds(m_fix->position.longitude);
        // Ref "1" marks a height below sea level, and the size itself is written as a positive
        // whole number.
        tags["Exif.GPSInfo.GPSAltitudeRef"] = std::string(record.altitude < 0 ? "1" : "0");
        tags["Exif.GPSInfo.GPSAltitude"] = Whole(std::llabs(record.altitude));
        // "K" is EXIF's unit for kilometres per hour.
        tags["Exif.GPSInfo.GPSSpeedRef"] = std::string("K");
        tags["Exif.GPSInfo.GPSSpeed"] = Whole(record.speedKmh);
        // The camera looks where the car goes: the course is also the
        // direction the picture was taken in.
        tags["Exif.GPSInfo.GPSTrackRef"] = std::string("T");
        tags["Exif.GPSInfo.GPSTrack"] = Whole(record.HeadingDegrees());
        tags["Exif.GPSInfo.GPSImgDirectionRef"] = std::string("T");
        tags["Exif.GPSInfo.GPSImgDirection"] = Whole(record.HeadingDegrees());
        if (HasReceiverClock(record)) {
            // The year is 2000 plus the record's offset, and the parts are joined with colons as
            // the EXIF date stamp holds them.
            tags["Exif.GPSInfo.GPSDateStamp"] = std::to_string(2000 + record.yearOffset) + ":" +
                                                TwoDigits(record.month) + ":" +
                                                TwoDigits(record.day);
            tags["Exif.GPSInfo.GPSTimeStamp"] =
                Whole(record.hour) + " " + Whole(record.minute) + " " + Whole(record.second);
        }
    }
    // The picture is replaced only after exiv2 has written and read back a non-empty result, so on
    // any failure or exception the caller's bytes stay as they were.
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(picture.constData()),
                                      static_cast<long>(picture.size()));
#pragma GCC diagnostic pop
        image->readMetadata();
        for (const Exiv2::Exifdatum& tag : tags) {
            // Each new tag overwrites a tag with the same key, and any other tags already in the
            // picture are kept.
            image->exifData()[tag.key()] = tag.value();
        }
        image->writeMetadata();
        // writeMetadata rewrote the in-memory stream, so it is rewound and read whole to get the
        // new encoding.
        Exiv2::BasicIo& written = image->io();
        written.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf bytes = written.read(static_cast<long>(written.size()));
        if (bytes.size_ <= 0) {
            return false;
        }
        picture = QByteArray(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcFiles) << "The snapshot's place and time could not be written:" << error.what();
        return false;
    }
}

}  // namespace tavrel
