#pragma once

#include <optional>
#include <span>
#include <vector>

#include "drivetelemetry.h"
#include "harsheventdetector.h"
#include "mountingestimator.h"
#include "recordingcatalog.h"
#include "scannedtelemetry.h"
#include "tripstatistics.h"

namespace tavrel {

// What the analysis found in one recording.
struct RecordingAnalysis {
    int recordingIndex = 0;  // in the catalog, or 0 for a recording on its own
    TripStatistics statistics;
    std::vector<HarshEvent> events;  // times in the recording's playing time
    TelemetryNotes notes;
};

// What it found in a run: the run's own statistics (times in the run's
// playing time, the recordings one after the other) and each recording's.
struct RunAnalysis {
    int runNumber = 0;
    TripStatistics statistics;
    std::vector<RecordingAnalysis> recordings;
    // None without usable G-sensor data, and when no events were looked for.
    std::optional<Mounting> mounting;
};

// One recording to analyse: its facts and its telemetry, as payloads or,
// when `scanned` is given, as a scan kept it.
struct RecordingToAnalyse {
    const RecordingInfo* info = nullptr;
    const TelemetryPayloads* telemetry = nullptr;
    int recordingIndex = 0;
    const ScannedTelemetry* scanned = nullptr;
};

// What an analysis works out: the trip statistics are always made; looking
// for harsh events is most of the work and can be left out.
enum class DriveFigures { StatisticsAndEvents, StatisticsOnly };

// Trip statistics and harsh events, run by run: the mounting is learnt over
// a run, and each run's statistics and each recording's come out together.
class DriveAnalysis {
public:
    explicit DriveAnalysis(const HarshEventPreset& preset,
                           DriveFigures figures = DriveFigures::StatisticsAndEvents)
        : m_detector(preset), m_figures(figures) {}

    // The recordings of one run, in order.
    RunAnalysis AnalyseRun(std::span<const RecordingToAnalyse> run, int runNumber) const;
    // Every run of a catalog whose scan kept the telemetry
    // (RecordingCatalog::SetScanKeepsTelemetry: the samples too for events),
    // in the catalog's order.
    std::vector<RunAnalysis> AnalyseCatalog(const RecordingCatalog& catalog) const;

private:
    HarshEventDetector m_detector;
    DriveFigures m_figures;
};

}  // namespace tavrel
