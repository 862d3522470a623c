/*
 * Decodes the camera's raw GPS records and G-sensor samples and converts their fields. Coordinates
 * go from degrees-and-minutes to decimal degrees under three acceptance rules, rate words become
 * records per second or samples per millisecond, and raw sample bytes become G. Playing times are
 * mapped to record and sample indices through these rates.
 */
#include "telemetry.h"

#include <cmath>

#include "byteorder.h"

namespace tavrel {

// Latitude sits at byte 0 and longitude at byte 8 as little-endian doubles, altitude at 16 and
// speed at 20, then one byte each for date, time, heading and status. Bytes 30 and 31 are not
// read.
GpsRecord GpsRecord::Decode(const std::uint8_t* bytes) {
    GpsRecord record;
    record.latitudeRaw = ReadLeDouble(bytes);
    record.longitudeRaw = ReadLeDouble(bytes + 8);
    record.altitude = static_cast<std::int32_t>(ReadLe32(bytes + 16));
    record.speedKmh = ReadLe16(bytes + 20);
    record.yearOffset = bytes[22];
    record.month = bytes[23];
    record.day = bytes[24];
    record.hour = bytes[25];
    record.minute = bytes[26];
    record.second = bytes[27];
    record.headingHalf = bytes[28];
    record.status = bytes[29];
    return record;
}

bool GpsRecord::RawPositionInRange() const {
    // The bound applies to the raw value / 100, before conversion. A negative, south or west value
    // always passes it.
    return latitudeRaw / 100 < 200 && longitudeRaw / 100 < 200;
}

GSensorSample GSensorSample::Decode(const std::uint8_t* bytes) {
    return GSensorSample{static_cast<std::int8_t>(bytes[0]), static_cast<std::int8_t>(bytes[1]),
                         static_cast<std::int8_t>(bytes[2])};
}

std::optional<GeoPoint> MapPointOf(const GpsRecord& record) {
    if (!record.HasFix() || !record.RawPositionInRange()) {
        return std::nullopt;
    }
    return GeoPoint{NmeaToDegrees(record.latitudeRaw / 100),
                    NmeaToDegrees(record.longitudeRaw / 100)};
}

std::optional<GeoPoint> ExportPointOf(const GpsRecord& record) {
    GeoPoint point{record.latitudeRaw, record.longitudeRaw};
    if (!record.HasFix() || !ConvertFixPair(point.latitude, point.longitude)) {
        return std::nullopt;
    }
    return point;
}

std::optional<GeoPoint> WorldPointOf(const GpsRecord& record) {
    const std::optional<GeoPoint> point = ExportPointOf(record);
    // The negated comparisons also turn away NaN, which fails every comparison.
    if (!point || !(std::fabs(point->latitude) <= 90) || !(std::fabs(point->longitude) <= 180)) {
        return std::nullopt;
    }
    return point;
}

std::size_t GpsRecordCount(std::size_t payloadSize) {
    return payloadSize / GpsRecord::kSize;
}

// The caller keeps index below GpsRecordCount(payload.size()).
GpsRecord GpsRecordAt(const std::vector<std::uint8_t>& payload, std::size_t index) {
    return GpsRecord::Decode(payload.data() + index * GpsRecord::kSize);
}

double NmeaToDegrees(double value) {
    // For 25.035, degrees are 25 and minutes 3.5, giving 25 + 3.5 / 60 = 25.0583. trunc keeps the
    // sign, so -25.035 gives -25.0583.
    const double degrees = std::trunc(value);
    return degrees + (value - degrees) * 100 / 60;
}

bool ConvertFixPair(double& latitude, double& longitude) {
    latitude = NmeaToDegrees(latitude / 100);
    longitude = NmeaToDegrees(longitude / 100);
    return latitude < 200 && longitude < 200;
}

int GpsRecordsPerSecond(std::uint32_t gpsRateWord) {
    const int rate = static_cast<int>(gpsRateWord & 0xFF);
    return rate == 0 ? 1 : rate;
}

std::optional<std::size_t> GpsRecordIndexAt(std::uint32_t playingMs, std::uint32_t gpsRateWord,
                                            std::uint32_t gpsPayloadSize) {
    // The 64-bit product keeps long times times the rate from overflowing. At 10 records per
    // second, 2'350 ms gives index 23, valid only when the payload holds at least 24 whole
    // records.
    const std::uint64_t index =
        static_cast<std::uint64_t>(playingMs) * GpsRecordsPerSecond(gpsRateWord) / 1000;
    if (index >= gpsPayloadSize / GpsRecord::kSize) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

std::optional<double> GSensorSamplesPerMs(std::uint32_t gsensorRateWord,
                                          std::uint32_t gsensorPayloadSize,
                                          std::uint32_t lengthMs) {
    const std::uint32_t perSecond = gsensorRateWord & 0xFF;
    // With no rate byte, the rate is samples over length: 9'000 bytes are 3'000 samples, over
    // 60'000 ms that is 0.05 per ms. A length of 0 gives infinity or NaN, which the check below
    // turns into nothing.
    const double rate = perSecond != 0
                            ? perSecond / 1000.0
                            : static_cast<double>(gsensorPayloadSize / GSensorSample::kSize) /
                                  static_cast<double>(lengthMs);
    if (!std::isfinite(rate) || rate <= 0) {
        return std::nullopt;
    }
    return rate;
}

std::size_t GSensorSampleIndexAt(double playingMs, double samplesPerMs) {
    // Negative times floor to a negative index, which is clamped to 0. At 0.05 per ms, 1'000 ms
    // gives sample 50.
    const double index = std::floor(playingMs * samplesPerMs);
    return index > 0 ? static_cast<std::size_t>(index) : 0;
}

int GSensorFullScale(std::uint32_t gsensorRateWord) {
    const int fullScale = static_cast<int>((gsensorRateWord >> 8) & 0xFF);
    return fullScale == 0 ? 8 : fullScale;
}

double GSensorValueInG(std::int8_t raw, std::uint32_t gsensorRateWord) {
    // At full scale 8, raw 64 is 4 G and raw -128 is -8 G.
    return raw * static_cast<double>(GSensorFullScale(gsensorRateWord)) / 128;
}

}  // namespace tavrel
