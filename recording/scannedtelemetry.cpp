#include "scannedtelemetry.h"

#include <utility>
#include <vector>

namespace tavrel {

namespace {

// The samples in G are needed for a moment per recording: decoded into the
// same room each time, a card's recordings leave no holes of that size
// between what they keep, which the process would go on holding.
std::vector<TimedAcceleration>& SampleRoomOfThread() {
    thread_local std::vector<TimedAcceleration> room;
    return room;
}

}  // namespace

ScannedTelemetry::ScannedTelemetry(const RecordingInfo& info, const TelemetryPayloads& payloads,
                                   TelemetryToKeep keep)
    : kept(keep),
      telemetry(info, payloads, std::move(SampleRoomOfThread())),
      mounting(MountingEstimator::SumsOf(telemetry)) {
    const TripPiece alone{&telemetry, 0, info.startTime};
    statistics = ComputeTripStatistics({&alone, 1});
    SampleRoomOfThread() = keep == TelemetryToKeep::StatisticsAndEvents
                               ? telemetry.KeepSamplesAsWrittenOnly()
                               : telemetry.ForgetSamples();
}

}  // namespace tavrel
