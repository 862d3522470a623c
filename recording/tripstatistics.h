#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "drivetelemetry.h"

namespace tavrel {

// Where and when a trip began or ended.
struct TripPlace {
    std::int64_t time = 0;          // calendar seconds; 0: unknown
    std::optional<GeoPoint> point;  // none without a usable fix
};

// What a recording or a run of them says about the drive.
struct TripStatistics {
    // Below this the car stands: GPS speeds jitter around zero while parked.
    static constexpr double kStandingKmh = 3;
    // A standstill this long counts as stopped time; a shorter one (a queue
    // moving on, a give-way) is part of driving.
    static constexpr std::uint32_t kStopMs = 10'000;
    // No usable fix for this long is a gap in the GPS track.
    static constexpr std::uint32_t kGapMs = 5'000;

    double distanceM = 0;
    std::uint64_t drivingMs = 0;
    std::uint64_t stoppedMs = 0;
    double maxSpeedKmh = 0;
    double avgSpeedKmh = 0;        // over driving and stopped time
    double movingAvgSpeedKmh = 0;  // over driving time
    TripPlace start;
    TripPlace end;
    // Stretches without a usable fix, in ms of the trip's playing time.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gpsGapsMs;
};

// One recording of a trip: its telemetry, where its playing time begins in
// the trip's, and its start time (calendar seconds, 0: unknown).
struct TripPiece {
    const DriveTelemetry* telemetry = nullptr;
    std::uint64_t offsetMs = 0;
    std::int64_t startTime = 0;
};

// The statistics of the pieces of one trip, given in order: one recording,
// or the recordings of a run one after the other.
TripStatistics ComputeTripStatistics(std::span<const TripPiece> pieces);

}  // namespace tavrel
