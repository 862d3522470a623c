#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recordinginfo.h"
#include "telemetry.h"
#include "telemetryfile.h"
#include "vector3.h"

namespace tavrel {

// A usable GPS fix at its time in the recording's playing time.
struct TimedFix {
    std::uint32_t timeMs = 0;
    GeoPoint point;
    double speedKmh = 0;
    // The first fix after a stretch the glitch filter threw out and that was
    // then taken as the true track: the way from the fix before it is unknown.
    bool afterJump = false;
    // Along the geodesic from the fix before it in the same recording, as the
    // glitch filter measured it; 0 for the first.
    double metresFromPrevious = 0;
};

// A G-sensor sample in G at its time in the recording's playing time.
struct TimedAcceleration {
    std::uint32_t timeMs = 0;
    // False for a sensor stuck at full scale: its value says nothing.
    bool usable = true;
    Vector3 g;
};

// What a recording's telemetry could not tell, for a reader of the results.
struct TelemetryNotes {
    bool noGps = false;
    bool noGSensor = false;
    bool gpsRateMissing = false;  // taken as one record a second
    std::size_t fixesOffTheGlobe = 0;
    std::size_t positionJumps = 0;     // fixes thrown out as glitches
    std::size_t fixesPastVideo = 0;    // GPS records after the video's end
    std::size_t samplesPastVideo = 0;  // G-sensor samples after the video's end
    std::size_t stuckSamples = 0;

    // One short English sentence per note, for the command-line tool.
    std::vector<std::string> Texts() const;
};

// The telemetry of one recording decoded for analysis: the usable fixes with
// GPS glitches taken out, the G-sensor samples in G that fall within the
// video, and notes on what was left out and why.
class DriveTelemetry {
public:
    // Fixes implying a speed above this from the last fix kept are glitches.
    static constexpr double kFastestPlausibleKmh = 300;
    // A run of equal samples at full scale this long is a stuck sensor; a
    // shorter one is a real spike that went past the sensor's range.
    static constexpr std::size_t kStuckRun = 3;

    // The samples in G go into `sampleStorage`, whose room is reused.
    DriveTelemetry(const RecordingInfo& info, const TelemetryPayloads& payloads,
                   std::vector<TimedAcceleration> sampleStorage = {});

    const std::vector<TimedFix>& Fixes() const { return m_fixes; }
    // Empty after KeepSamplesAsWrittenOnly (Decoded() has them again) and
    // after ForgetSamples.
    const std::vector<TimedAcceleration>& Samples() const { return m_samples; }
    std::uint32_t LengthMs() const { return m_lengthMs; }
    // Time between two GPS records.
    std::uint32_t FixPeriodMs() const { return m_fixPeriodMs; }
    // 0 when the recording has no usable G-sensor rate.
    double SamplesPerSecond() const { return m_samplesPerSecond; }
    const TelemetryNotes& Notes() const { return m_notes; }

    // Held for a whole card, the samples in G take 40 bytes each: these keep
    // them as the camera wrote them (3 bytes each), or not at all. Both hand
    // back the storage of the samples in G, emptied, for reuse.
    std::vector<TimedAcceleration> KeepSamplesAsWrittenOnly();
    std::vector<TimedAcceleration> ForgetSamples();
    // A copy with the samples in G, decoded again from those as written.
    DriveTelemetry Decoded() const;

private:
    void DecodeFixes(const RecordingInfo& info, const std::vector<std::uint8_t>& gps);
    void ReadSamples(const RecordingInfo& info, const std::vector<std::uint8_t>& gsensor);
    void DecodeSamples();
    void MarkStuckSamples();

    std::uint32_t m_lengthMs = 0;
    std::uint32_t m_fixPeriodMs = 1000;
    double m_samplesPerSecond = 0;
    double m_samplesPerMs = 0;
    std::uint32_t m_gsensorRateWord = 0;
    std::vector<TimedFix> m_fixes;
    // The samples within the video as the camera wrote them, and in G.
    std::vector<GSensorSample> m_samplesAsWritten;
    std::vector<TimedAcceleration> m_samples;
    TelemetryNotes m_notes;
};

// Metres between two points along the WGS84 ellipsoid.
double GeodesicDistanceM(const GeoPoint& from, const GeoPoint& to);

}  // namespace tavrel
