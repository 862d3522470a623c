#pragma once

#include "drivetelemetry.h"
#include "mountingestimator.h"
#include "recordinginfo.h"
#include "telemetryfile.h"
#include "tripstatistics.h"

namespace tavrel {

// What a scan keeps of each recording's telemetry for work over the whole
// card: nothing, what the trip statistics need, or that and the samples the
// harsh events are found in.
enum class TelemetryToKeep { None, Statistics, StatisticsAndEvents };

// A recording's telemetry as a scan keeps it, with what can be worked out
// from the recording alone, on the thread that read it: while a cold card
// keeps the scan waiting, that work costs no time. Its samples are kept as
// the camera wrote them, or not at all for the statistics.
struct ScannedTelemetry {
    ScannedTelemetry(const RecordingInfo& info, const TelemetryPayloads& payloads,
                     TelemetryToKeep keep);

    TelemetryToKeep kept;
    DriveTelemetry telemetry;
    MountingSums mounting;
    TripStatistics statistics;  // of the recording alone
};

}  // namespace tavrel
