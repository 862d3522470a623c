#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "drivetelemetry.h"
#include "mountingestimator.h"

namespace tavrel {

enum class HarshEventKind { Braking, Acceleration, Cornering, Impact };

// "braking", "acceleration", "cornering", "impact".
std::string_view HarshEventKindName(HarshEventKind kind);

// Thresholds for one kind of vehicle. Fleet units use about 0.40-0.47 G for
// braking, 0.30-0.45 G for acceleration, 0.45-0.56 G for cornering and from
// 1.5 G for impacts in cars; heavier vehicles tip and shed loads earlier.
struct HarshEventPreset {
    std::string_view name;
    double brakingG;
    double accelerationG;
    double corneringG;
    double impactG;  // horizontal, on the samples as they come
    // A smoothed force must stay past its threshold this long, and an event
    // ends only when it falls this far below it again.
    std::uint32_t minDurationMs;
    double hysteresisG;
};

inline constexpr std::array<HarshEventPreset, 3> kHarshEventPresets = {{
    {"car", 0.42, 0.32, 0.45, 1.5, 400, 0.06},
    {"van", 0.38, 0.28, 0.40, 1.3, 400, 0.05},
    {"truck", 0.32, 0.22, 0.32, 1.1, 500, 0.05},
}};

// The preset of that name, or nothing.
const HarshEventPreset* FindHarshEventPreset(std::string_view name);

// One harsh event, with its times in its recording's playing time.
struct HarshEvent {
    HarshEventKind kind = HarshEventKind::Braking;
    std::uint32_t startMs = 0;
    std::uint32_t peakMs = 0;
    std::uint32_t endMs = 0;
    double peakG = 0;
    std::optional<double> speedBeforeKmh;  // none without a fix there
    std::optional<double> speedAfterKmh;
    // For braking and acceleration: whether the GPS speed changed the same
    // way; none when there is no GPS speed to compare with, and for the
    // other kinds.
    std::optional<bool> gpsAgrees;
    double confidence = 0;   // 0 to 1
    bool suspected = false;  // an impact resting on a single sample
    std::string_view preset;

    std::uint32_t DurationMs() const { return endMs - startMs; }
};

// Finds the harsh events of one recording: from the G-sensor, with the
// mounting learnt over its run, or, without G-sensor data, braking and
// acceleration from the GPS speed alone.
class HarshEventDetector {
public:
    // Events of one kind closer than this are one event.
    static constexpr std::uint32_t kMergeMs = 3000;
    // The acceleration is smoothed over about a second: a pothole or a door
    // slammed is a spike, a harsh manoeuvre lasts.
    static constexpr double kSmoothingSeconds = 0.8;
    // The GPS-only rule: a change of this much within one second, at speeds
    // above kGpsOnlyLeastKmh.
    static constexpr double kGpsOnlyChangeKmh = 11;
    static constexpr double kGpsOnlyLeastKmh = 20;

    explicit HarshEventDetector(const HarshEventPreset& preset) : m_preset(preset) {}

    // Events in time order.
    std::vector<HarshEvent> Detect(const DriveTelemetry& telemetry,
                                   const std::optional<Mounting>& mounting) const;

private:
    std::vector<HarshEvent> FromGSensor(const DriveTelemetry& telemetry,
                                        const Mounting& mounting) const;
    std::vector<HarshEvent> FromGpsSpeed(const DriveTelemetry& telemetry) const;
    void CheckAgainstGps(const DriveTelemetry& telemetry, HarshEvent& event,
                         bool forwardFromGps) const;

    HarshEventPreset m_preset;
};

}  // namespace tavrel
