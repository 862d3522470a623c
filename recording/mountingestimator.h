#pragma once

#include <functional>
#include <optional>
#include <span>

#include "drivetelemetry.h"
#include "vector3.h"

namespace tavrel {

// How the camera sits in the car, as directions in the G-sensor's axes.
struct Mounting {
    Vector3 up;       // what the sensor reads of gravity, at length 1
    Vector3 forward;  // the car's direction of travel, across `up`
    Vector3 lateral;  // across both
    // Whether the forward axis was learnt from the GPS speed; otherwise it is
    // the axis of largest variance, whose sign is a guess.
    bool forwardFromGps = false;
};

// What a run's mounting is learnt from, summed over its recordings one at a
// time: a scan can sum each recording while it has it, and nothing needs all
// of a run's samples at once.
struct MountingSums {
    double samplesPerSecond = 0;  // the highest of the run
    double standingSeconds = 0;   // of fixes below 1 km/h
    // Usable samples while standing, and all of them.
    Vector3 standingSum;
    double standingCount = 0;
    Vector3 sum;
    double count = 0;
    // The acceleration that goes with the GPS speed changes, weighted by the
    // change, before the part along gravity is taken away (which is linear);
    // and the sum of the changes' squares.
    Vector3 followingGps;
    double gpsEvidence = 0;

    MountingSums& operator+=(const MountingSums& other);
};

// Learns the mounting of a run from all its recordings: nobody knows the
// angle at which a camera was mounted, and it stays put for a run. Gravity
// comes from the samples while the car stands (all samples when it never
// stands), the forward axis from how the acceleration follows the change of
// the GPS speed (without enough of that, the horizontal axis of largest
// variance).
class MountingEstimator {
public:
    // A run whose samples say nothing of gravity (none, stuck or zero) gets
    // no mounting.
    static std::optional<Mounting> Estimate(std::span<const DriveTelemetry* const> run);
    // The first step of that alone: what the sensor reads of gravity, in G,
    // or nothing when Estimate gives no mounting.
    static std::optional<Vector3> Gravity(std::span<const DriveTelemetry* const> run);

    // The same from the run's sums. Without GPS speed changes enough, the
    // forward axis needs the samples again: `samplesOfRun(see)` calls see()
    // with each recording of the run in order, its samples decoded.
    using RecordingVisitor = std::function<void(const DriveTelemetry&)>;
    static std::optional<Mounting> Estimate(
        const MountingSums& run, const std::function<void(const RecordingVisitor&)>& samplesOfRun);
    static std::optional<Vector3> Gravity(const MountingSums& run);
    // One recording's share of its run's sums; it needs its samples decoded.
    static MountingSums SumsOf(const DriveTelemetry& telemetry);
};

// The GPS speed at a time of the recording: the fix of that moment, or
// nothing when there is none within `withinMs` before it.
std::optional<double> SpeedAt(const DriveTelemetry& telemetry, std::uint32_t timeMs,
                              std::uint32_t withinMs);

}  // namespace tavrel
