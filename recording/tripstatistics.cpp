#include "tripstatistics.h"

#include <algorithm>

namespace tavrel {

namespace {

struct TripFix {
    std::uint64_t timeMs = 0;  // in the trip
    // The stretch of the trip this fix stands for: up to the next fix, so
    // that a dropout shorter than a gap goes on as before it; up to the
    // fix's own period before a gap.
    std::uint64_t fromMs = 0;
    std::uint64_t untilMs = 0;
    const TimedFix* fix = nullptr;
    // The fix before it in the trip is the one before it in its recording.
    bool followsInRecording = false;
};

std::vector<TripFix> FixesOfTrip(std::span<const TripPiece> pieces, std::uint64_t tripEndMs) {
    std::vector<TripFix> fixes;
    std::size_t count = 0;
    for (const TripPiece& piece : pieces) {
        count += piece.telemetry->Fixes().size();
    }
    fixes.reserve(count);
    std::uint64_t periodMs = 1000;
    const auto closeLast = [&](std::uint64_t nextMs) {
        TripFix& last = fixes.back();
        const std::uint64_t ownEnd = last.timeMs + periodMs;
        last.untilMs = nextMs < ownEnd + TripStatistics::kGapMs ? nextMs : ownEnd;
    };
    for (const TripPiece& piece : pieces) {
        bool first = true;
        for (const TimedFix& fix : piece.telemetry->Fixes()) {
            const std::uint64_t at = piece.offsetMs + fix.timeMs;
            if (fixes.empty()) {
                fixes.push_back({at, at < TripStatistics::kGapMs ? 0 : at, at, &fix});
            } else {
                closeLast(at);
                fixes.push_back({at, at, at, &fix, !first});
            }
            first = false;
            periodMs = piece.telemetry->FixPeriodMs();
        }
    }
    if (!fixes.empty()) {
        closeLast(tripEndMs);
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

    const std::vector<TripFix> fixes = FixesOfTrip(pieces, tripEndMs);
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

    addGap(0, fixes.front().fromMs);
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
        if (i > 0) {
            const TripFix& previous = fixes[i - 1];
            if (current.fromMs > previous.untilMs) {
                addGap(previous.untilMs, current.fromMs);
                endStanding();  // nobody knows what happened in the gap
            }
            const bool bothStanding = previous.fix->speedKmh < TripStatistics::kStandingKmh &&
                                      current.fix->speedKmh < TripStatistics::kStandingKmh;
            // GPS positions wander a few metres while the car stands.
            if (!current.fix->afterJump && !bothStanding) {
                statistics.distanceM +=
                    current.followsInRecording
                        ? current.fix->metresFromPrevious
                        : GeodesicDistanceM(previous.fix->point, current.fix->point);
            }
        }
        const std::uint64_t slotMs = current.untilMs - current.fromMs;
        coveredMs += slotMs;
        statistics.maxSpeedKmh = std::max(statistics.maxSpeedKmh, current.fix->speedKmh);
        if (current.fix->speedKmh < TripStatistics::kStandingKmh) {
            standingMs += slotMs;
        } else {
            endStanding();
        }
    }
    endStanding();
    addGap(fixes.back().untilMs, tripEndMs);

    statistics.drivingMs = coveredMs - statistics.stoppedMs;
    const auto kmh = [&](std::uint64_t ms) {
        return ms == 0 ? 0.0 : statistics.distanceM / 1000 / (static_cast<double>(ms) / 3'600'000);
    };
    statistics.avgSpeedKmh = kmh(coveredMs);
    statistics.movingAvgSpeedKmh = kmh(statistics.drivingMs);
    return statistics;
}

}  // namespace tavrel
