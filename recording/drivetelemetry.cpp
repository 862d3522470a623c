/*
 * Decodes a recording's telemetry payloads into timed GPS fixes and G-sensor samples. It drops
 * what the video does not cover and what cannot be real, and counts every drop in the notes. The
 * constructor runs DecodeFixes and then ReadSamples. ReadSamples keeps the raw samples, decodes
 * them to G with their times and marks runs stuck at full scale as unusable.
 * KeepSamplesAsWrittenOnly and ForgetSamples hand the decoded vector back for reuse; Decoded
 * rebuilds it on a copy from the raw samples.
 */
#include "drivetelemetry.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tavrel {

namespace {

// Fixes thrown out in a row that agree with each other this often are the
// true track, and the fix kept before them was the glitch.
constexpr std::size_t kAgreeingJumpsToFollow = 3;

// The two extremes of a signed byte, where a saturated axis sits.
bool AtFullScale(std::int8_t value) {
    return value == 127 || value == -128;
}

bool SameSample(const GSensorSample& a, const GSensorSample& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

double GeodesicDistanceM(const GeoPoint& from, const GeoPoint& to) {
    // Inverse on the WGS84 ellipsoid writes the geodesic distance between the points into metres.
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude,
                                             to.longitude, metres);
    return metres;
}

std::vector<std::string> TelemetryNotes::Texts() const {
    std::vector<std::string> texts;
    if (noGps) {
        texts.emplace_back("no usable GPS fix: no distance, speeds, places or GPS check");
    }
    if (noGSensor) {
        texts.emplace_back(
            "no usable G-sensor data: braking and acceleration from the GPS speed only");
    }
    if (gpsRateMissing) {
        texts.emplace_back("no GPS rate: taken as one record a second");
    }
    if (fixesOffTheGlobe != 0) {
        texts.push_back(std::to_string(fixesOffTheGlobe) + " fixes off the globe left out");
    }
    if (positionJumps != 0) {
        texts.push_back(std::to_string(positionJumps) +
                        " fixes at or jumping at more than 300 km/h left out");
    }
    if (fixesPastVideo != 0) {
        texts.push_back(std::to_string(fixesPastVideo) +
                        " GPS records after the end of the video left out");
    }
    if (samplesPastVideo != 0) {
        texts.push_back(std::to_string(samplesPastVideo) +
                        " G-sensor samples after the end of the video left out");
    }
    if (stuckSamples != 0) {
        texts.push_back(std::to_string(stuckSamples) +
                        " G-sensor samples stuck at full scale left out");
    }
    return texts;
}

DriveTelemetry::DriveTelemetry(const RecordingInfo& info, const TelemetryPayloads& payloads,
                               std::vector<TimedAcceleration> sampleStorage)
    : m_lengthMs(info.lengthMs), m_samples(std::move(sampleStorage)) {
    // The storage passed in is reused for its capacity only; its contents are dropped.
    m_samples.clear();
    DecodeFixes(info, payloads.gps);
    ReadSamples(info, payloads.gsensor);
}

void DriveTelemetry::DecodeFixes(const RecordingInfo& info, const std::vector<std::uint8_t>& gps) {
    const int perSecond = GpsRecordsPerSecond(info.gpsRateWord);
    // A zero low byte of the rate word counts as missing only when there are GPS records at all.
    m_notes.gpsRateMissing = !gps.empty() && (info.gpsRateWord & 0xFF) == 0;
    m_fixPeriodMs = static_cast<std::uint32_t>(1000 / perSecond);
    // Fixes thrown out since the last one kept, in case they are the track.
    std::vector<TimedFix> jumped;
    // Exactly, with room for every record: a card's fixes are held at once.
    m_fixes.reserve(GpsRecordCount(gps.size()));
    for (std::size_t i = 0; i < GpsRecordCount(gps.size()); ++i) {
        const GpsRecord record = GpsRecordAt(gps, i);
        const std::optional<GeoPoint> point = WorldPointOf(record);
        if (!point) {
            // Records without a position are skipped; only those that claim a fix are counted as
            // off the globe.
            m_notes.fixesOffTheGlobe += record.HasFix() ? 1 : 0;
            continue;
        }
        // A record's time is its index over the rate: record 25 at 10 a second is at 2500 ms.
        const auto timeMs = static_cast<std::uint32_t>(i * 1000 / perSecond);
        if (timeMs >= info.lengthMs) {
            // Every record from here on is counted, including ones without a usable position.
            m_notes.fixesPastVideo = GpsRecordCount(gps.size()) - i;
            break;
        }
        if (record.speedKmh > kFastestPlausibleKmh) {
            ++m_notes.positionJumps;  // a speed no car drives
            continue;
        }
        TimedFix fix{timeMs, *point, static_cast<double>(record.speedKmh)};
        // Measured once: the trip statistics sum the same steps.
        const auto plausibleAfter = [&fix](const TimedFix& from) {
            const double metres = GeodesicDistanceM(from.point, fix.point);
            // Fixes are taken as at least 1 ms apart, so equal times do not divide by zero. For
            // example, 100 m in 1000 ms gives 0.1 km / (1/3600 h) = 360 km/h.
            const double hours = std::max<double>(fix.timeMs - from.timeMs, 1) / 3'600'000;
            if (metres / 1000 / hours > kFastestPlausibleKmh) {
                return false;
            }
            // The distance is stored only when the step passes, so a kept fix carries its distance
            // from the fix it was tested after.
            fix.metresFromPrevious = metres;
            return true;
        };
        if (m_fixes.empty() || plausibleAfter(m_fixes.back())) {
            m_fixes.push_back(fix);
            jumped.clear();
            continue;
        }
        // A rejected fix joins the jumped ones only if it follows the last of them plausibly;
        // otherwise it starts a new candidate track.
        if (!jumped.empty() && !plausibleAfter(jumped.back())) {
            jumped.clear();
        }
        jumped.push_back(fix);
        ++m_notes.positionJumps;
        // Once enough jumped fixes agree, they are appended as the track and the first is marked
        // as following a jump. They also stop counting as jumps.
        if (jumped.size() == kAgreeingJumpsToFollow) {
            jumped.front().afterJump = true;
            m_fixes.insert(m_fixes.end(), jumped.begin(), jumped.end());
            m_notes.positionJumps -= jumped.size();
            jumped.clear();
        }
    }
    // The reserve made room for every record, and far fewer may have been kept.
    m_fixes.shrink_to_fit();
    m_notes.noGps = m_fixes.empty();
}

void DriveTelemetry::ReadSamples(const RecordingInfo& info,
                                 const std::vector<std::uint8_t>& gsensor) {
    const std::optional<double> perMs =
        GSensorSamplesPerMs(info.gsensorRateWord, info.gsensorSize, info.lengthMs);
    // A trailing partial sample is ignored.
    const std::size_t count = gsensor.size() / GSensorSample::kSize;
    if (!perMs || count == 0 || info.lengthMs == 0) {
        m_notes.noGSensor = true;
        return;
    }
    m_samplesPerMs = *perMs;
    m_samplesPerSecond = *perMs * 1000;
    m_gsensorRateWord = info.gsensorRateWord;
    // The samples whose time falls before the video's end: from a guess,
    // settled with the same test the times are made by.
    const auto inVideo = [&](std::size_t j) {
        // Sample j is at j / perMs ms and lies in the video while that is under the length.
        return static_cast<double>(j) / *perMs < info.lengthMs;
    };
    // Starts from length × rate rounded up, capped at the count, then moves to the first index
    // outside the video. At 0.05 samples a millisecond and 1000 ms the guess is 50: sample 49 at
    // 980 ms is in, and sample 50 at 1000 ms is not.
    std::size_t withinVideo = static_cast<std::size_t>(
        std::min<double>(static_cast<double>(count), std::ceil(info.lengthMs * *perMs)));
    while (withinVideo > 0 && !inVideo(withinVideo - 1)) {
        --withinVideo;
    }
    while (withinVideo < count && inVideo(withinVideo)) {
        ++withinVideo;
    }
    m_notes.samplesPastVideo = count - withinVideo;
    m_samplesAsWritten.resize(withinVideo);
    for (std::size_t j = 0; j < withinVideo; ++j) {
        m_samplesAsWritten[j] = GSensorSample::Decode(gsensor.data() + j * GSensorSample::kSize);
    }
    DecodeSamples();
    MarkStuckSamples();
    // An empty sample list also gives 0 == 0, so it counts as no G-sensor data.
    m_notes.noGSensor = m_notes.stuckSamples == m_samples.size();
}

void DriveTelemetry::DecodeSamples() {
    // Every value in G once, rather than three for each sample.
    std::array<double, 256> inG{};
    // The table is indexed by value + 128, so -128 is at 0 and 127 at 255.
    for (int value = -128; value < 128; ++value) {
        inG[value + 128] = GSensorValueInG(static_cast<std::int8_t>(value), m_gsensorRateWord);
    }
    m_samples.reserve(m_samplesAsWritten.size());
    for (std::size_t j = 0; j < m_samplesAsWritten.size(); ++j) {
        const GSensorSample& sample = m_samplesAsWritten[j];
        m_samples.push_back(
            {.timeMs = static_cast<std::uint32_t>(static_cast<double>(j) / m_samplesPerMs),
             .g = {inG[sample.x + 128], inG[sample.y + 128], inG[sample.z + 128]}});
    }
}

void DriveTelemetry::MarkStuckSamples() {
    const std::vector<GSensorSample>& raw = m_samplesAsWritten;
    std::size_t stuck = 0;
    for (std::size_t j = 0; j < raw.size();) {
        if (!AtFullScale(raw[j].x) && !AtFullScale(raw[j].y) && !AtFullScale(raw[j].z)) {
            ++j;
            continue;
        }
        // The first sample at full scale met begins a run of equal ones.
        std::size_t end = j + 1;
        while (end < raw.size() && SameSample(raw[end], raw[j])) {
            ++end;
        }
        // Shorter runs stay usable. The scan resumes after the run either way, so no sample is
        // looked at twice.
        if (end - j >= kStuckRun) {
            for (std::size_t k = j; k < end; ++k) {
                // Index k matches m_samples because DecodeSamples makes one decoded sample per raw
                // one, in order, into an empty vector.
                m_samples[k].usable = false;
            }
            stuck += end - j;
        }
        j = end;
    }
    m_notes.stuckSamples = stuck;
}

std::vector<TimedAcceleration> DriveTelemetry::KeepSamplesAsWrittenOnly() {
    // Moves the decoded samples out and returns the emptied vector, whose capacity clear keeps for
    // the next recording. The raw samples stay, so Decoded can rebuild.
    std::vector<TimedAcceleration> storage = std::move(m_samples);
    m_samples = {};
    storage.clear();
    return storage;
}

std::vector<TimedAcceleration> DriveTelemetry::ForgetSamples() {
    // Drops the raw samples as well, so Decoded has nothing left to rebuild from.
    m_samplesAsWritten = {};
    return KeepSamplesAsWrittenOnly();
}

DriveTelemetry DriveTelemetry::Decoded() const {
    DriveTelemetry decoded = *this;
    // The rebuild happens on the copy only; this object keeps its samples given away.
    if (decoded.m_samples.empty() && !decoded.m_samplesAsWritten.empty()) {
        decoded.DecodeSamples();
        // Samples as written that were all usable still are.
        if (m_notes.stuckSamples != 0) {
            decoded.MarkStuckSamples();
        }
    }
    return decoded;
}

}  // namespace tavrel
