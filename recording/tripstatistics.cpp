#include "tripstatistics.h"

#include <algorithm>

namespace tavrel {

namespace {

struct TripFix {
    std::uint64_t timeMs = 0;  // in the trip
    std::uint64_t coveredUntilMs = 0;
    const TimedFix* fix = nullptr;
};

std::vector<TripFix> FixesOfTrip(std::span<const TripPiece> pieces) {
    std::vector<TripFix> fixes;
    for (const TripPiece& piece : pieces) {
        const DriveTelemetry& telemetry = *piece.telemetry;
        const std::uint64_t pieceEnd = piece.offsetMs + telemetry.LengthMs();
        for (const TimedFix& fix : telemetry.Fixes()) {
            const std::uint64_t at = piece.offsetMs + fix.timeMs;
            if (!fixes.empty()) {
                fixes.back().coveredUntilMs = std::min(fixes.back().coveredUntilMs, at);
            }
            fixes.push_back(
                {at, std::min<std::uint64_t>(at + telemetry.FixPeriodMs(), pieceEnd), &fix});
        }
    }
    return fixes;
}

// Calendar seconds at a time of the trip, from the start of its piece.
std::int64_t TimeAt(std::span<const TripPiece> pieces, std::uint64_t tripMs) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (piece->offsetMs <= tripMs) {
            return piece->startTime == 0
                       ? 0
                       : piece->startTime +
                             static_cast<std::int64_t>((tripMs - piece->offsetMs) / 1000);
        }
    }
    return 0;
}

}  // namespace

TripStatistics ComputeTripStatistics(std::span<const TripPiece> pieces) {
    TripStatistics statistics;
    if (pieces.empty()) {
        return statistics;
    }
    const TripPiece& last = pieces.back();
    const std::uint64_t tripEndMs = last.offsetMs + last.telemetry->LengthMs();
    statistics.start.time = pieces.front().startTime;
    statistics.end.time = TimeAt(pieces, tripEndMs);

    const std::vector<TripFix> fixes = FixesOfTrip(pieces);
    const auto addGap = [&](std::uint64_t from, std::uint64_t to) {
        if (to >= from + TripStatistics::kGapMs) {
            statistics.gpsGapsMs.emplace_back(from, to);
        }
    };
    if (fixes.empty()) {
        addGap(0, tripEndMs);
        return statistics;
    }
    statistics.start.point = fixes.front().fix->point;
    statistics.end.point = fixes.back().fix->point;

    addGap(0, fixes.front().timeMs);
    std::uint64_t coveredMs = 0;
    std::uint64_t standingMs = 0;  // of the standstill going on
    const auto endStanding = [&] {
        if (standingMs >= TripStatistics::kStopMs) {
            statistics.stoppedMs += standingMs;
        }
        standingMs = 0;
    };
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const TripFix& current = fixes[i];
        const std::uint64_t slotMs = current.coveredUntilMs - current.timeMs;
        coveredMs += slotMs;
        statistics.maxSpeedKmh = std::max(statistics.maxSpeedKmh, current.fix->speedKmh);
        const bool standing = current.fix->speedKmh < TripStatistics::kStandingKmh;
        if (standing) {
            standingMs += slotMs;
        } else {
            endStanding();
        }
        if (i == 0) {
            continue;
        }
        const TripFix& previous = fixes[i - 1];
        addGap(previous.coveredUntilMs, current.timeMs);
        if (current.timeMs > previous.coveredUntilMs) {
            endStanding();  // a gap ends a standstill: nobody knows what happened
        }
        const bool previousStanding = previous.fix->speedKmh < TripStatistics::kStandingKmh;
        // GPS positions wander a few metres while the car stands.
        if (!current.fix->afterJump && !(standing && previousStanding)) {
            statistics.distanceM += GeodesicDistanceM(previous.fix->point, current.fix->point);
        }
    }
    endStanding();
    addGap(fixes.back().coveredUntilMs, tripEndMs);

    statistics.drivingMs = coveredMs - statistics.stoppedMs;
    const auto kmh = [&](std::uint64_t ms) {
        return ms == 0 ? 0.0 : statistics.distanceM / 1000 / (static_cast<double>(ms) / 3'600'000);
    };
    statistics.avgSpeedKmh = kmh(coveredMs);
    statistics.movingAvgSpeedKmh = kmh(statistics.drivingMs);
    return statistics;
}

}  // namespace tavrel
