// The place and time a snapshot carries, written into JPEG and PNG pictures
// in memory and read back from the files by exiftool, as a photo program
// would read them.

#include "snapshotmetadata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonObject>

#include "qtsupport/exiftags.h"
#include "qtsupport/qtprinters.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Builds a fix with speed 63 and half-heading 45, encodes it to bytes and decodes it with
// GpsRecord::Decode, so each case goes through the same decoding as recorded data; status defaults
// to 1, and 0 makes the fix invalid.
GpsRecord Record(double latitudeRaw, double longitudeRaw, std::int32_t altitude,
                 std::optional<samplegen::WallClock> clock, std::uint8_t status = 1) {
    samplegen::GpsFix fix;
    fix.latitudeRaw = latitudeRaw;
    fix.longitudeRaw = longitudeRaw;
    fix.altitude = altitude;
    fix.speedKmh = 63;
    fix.headingHalf = 45;
    fix.clock = clock;
    fix.status = status;
    return GpsRecord::Decode(fix.Encode().data());
}

// Saves the picture into an in-memory byte array in the named Qt image format, giving the untagged
// file bytes that WriteInto then edits.
QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

TEST(SnapshotMetadata, ExiftoolReadsThePlaceAndTimeFromJpegAndPng) {
    // The frame time is this start plus 1250 ms, so the written original time is 10:20:31 with a
    // sub-second of 250.
    const std::int64_t start = test::UtcSeconds(2012, 5, 1, 10, 20, 30);
    // The receiver's clock is hours away from the frame time, so the GPS date and time stamps
    // below can only have come from the fix.
    const samplegen::WallClock receiver{2012, 5, 1, 1, 20, 31};
    // Raw values are degrees then minutes: 2503.5 is 25 plus 3.5/60, 25.058333, and 12130.25 is
    // 121 plus 30.25/60, 121.504167.
    const GpsRecord northEast = Record(2503.5, 12130.25, 12, receiver);
    struct Expected {
        double latitude;  // signed, from the value and its reference
        double longitude;
        int altitude;
        bool receiverClock;
    };
    struct Case {
        const char* name;
        const char* format;
        std::optional<GpsRecord> shown;  // none: the GPS indicator is off
        std::optional<Expected> gps;
    };
    // South-west: -3351.0 gives -(33 + 51/60) = -33.85 and -7030.5 gives -70.508333; beyond:
    // 9530.0 would be 95.5 degrees of latitude.
    const Case cases[] = {
        {"fix.jpg", "JPEG", northEast, Expected{25.058333, 121.504167, 12, true}},
        {"fix.png", "PNG", northEast, Expected{25.058333, 121.504167, 12, true}},
        // South, west, below the sea and without a date from the receiver.
        {"southwest.jpg", "JPEG", Record(-3351.0, -7030.5, -5, std::nullopt),
         Expected{-33.85, -70.508333, -5, false}},
        {"nofix.jpg", "JPEG", std::nullopt, std::nullopt},
        {"nofix.png", "PNG", std::nullopt, std::nullopt},
        {"invalid.jpg", "JPEG", Record(2503.5, 12130.25, 12, receiver, 0), std::nullopt},
        // Within the map's bound of 200, but no place on Earth.
        {"beyond.png", "PNG", Record(9530.0, 12130.25, 12, receiver), std::nullopt},
    };
    const fs::path folder = test::FreshFolder("snapshot-tags");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotMetadata metadata;
        metadata.SetFrameTime(start, 1250);
        if (c.shown) {
            metadata.SetFix(*c.shown);
        }
        // Decoding before tagging lets the comparison after WriteInto show that only metadata
        // changed, not the pixels.
        QByteArray bytes = Encoded(picture, c.format);
        const QImage decoded = QImage::fromData(bytes, c.format);
        ASSERT_TRUE(metadata.WriteInto(bytes));
        EXPECT_EQ(QImage::fromData(bytes, c.format), decoded) << "the picture is untouched";
        QFile file(QString::fromStdString((folder / c.name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const QJsonObject tags = test::ReadExifTags(folder / c.name);
        // These two tags are expected in every case, even without a fix, since the frame time
        // alone is enough to write.
        EXPECT_EQ(tags[u"EXIF:DateTimeOriginal"_s].toString(), u"2012:05:01 10:20:31"_s);
        EXPECT_EQ(tags[u"EXIF:SubSecTimeOriginal"_s].toVariant().toInt(), 250);
        if (!c.gps) {
            // QStringList::filter matches the substring case-sensitively, so any key naming a GPS
            // tag in any group fails the case.
            const QStringList gpsTags = tags.keys().filter(u"GPS"_s);
            EXPECT_TRUE(gpsTags.isEmpty()) << gpsTags.join(u' ').toStdString();
            continue;
        }
        EXPECT_NEAR(tags[u"Composite:GPSLatitude"_s].toDouble(), c.gps->latitude, 1e-6);
        EXPECT_NEAR(tags[u"Composite:GPSLongitude"_s].toDouble(), c.gps->longitude, 1e-6);
        EXPECT_EQ(tags[u"Composite:GPSAltitude"_s].toDouble(), c.gps->altitude);
        EXPECT_EQ(tags[u"EXIF:GPSSpeedRef"_s].toString(), u"K"_s);
        EXPECT_EQ(tags[u"EXIF:GPSSpeed"_s].toDouble(), 63);
        // Track and image direction both come from the half-heading 45 doubled to 90; speed 63
        // with reference K is in km/h.
        EXPECT_EQ(tags[u"EXIF:GPSTrack"_s].toDouble(), 90);
        EXPECT_EQ(tags[u"EXIF:GPSImgDirection"_s].toDouble(), 90);
        EXPECT_EQ(tags[u"EXIF:GPSMapDatum"_s].toString(), u"WGS-84"_s);
        if (c.gps->receiverClock) {
            EXPECT_EQ(tags[u"EXIF:GPSDateStamp"_s].toString(), u"2012:05:01"_s);
            EXPECT_EQ(tags[u"EXIF:GPSTimeStamp"_s].toString(), u"01:20:31"_s);
        } else {
            EXPECT_FALSE(tags.contains(u"EXIF:GPSDateStamp"_s));
            EXPECT_FALSE(tags.contains(u"EXIF:GPSTimeStamp"_s));
        }
    }
}

// A start of zero counts as no start and a fix with status 0 as no fix, so neither makes the
// metadata non-empty.
TEST(SnapshotMetadata, WithoutAStartOrAFixThereIsNothingToWrite) {
    SnapshotMetadata metadata;
    metadata.SetFrameTime(0, 1250);
    EXPECT_TRUE(metadata.IsEmpty());
    metadata.SetFix(Record(2503.5, 12130.25, 12, std::nullopt, 0));
    EXPECT_TRUE(metadata.IsEmpty());
    // Bytes that are no picture stay as they were.
    QByteArray notAPicture("not a picture at all");
    // With a real start there is something to write, so the false result comes from the bytes not
    // being a picture.
    metadata.SetFrameTime(test::UtcSeconds(2012, 5, 1, 10, 20, 30), 0);
    EXPECT_FALSE(metadata.WriteInto(notAPicture));
    EXPECT_EQ(notAPicture, QByteArray("not a picture at all"));
}

}  // namespace
}  // namespace tavrel
