#include "driveanalysis.h"

#include <stdexcept>

namespace tavrel {

RunAnalysis DriveAnalysis::AnalyseRun(std::span<const RecordingToAnalyse> run,
                                      int runNumber) const {
    std::vector<DriveTelemetry> decodedHere;
    decodedHere.reserve(run.size());
    std::vector<const DriveTelemetry*> decoded;
    for (const RecordingToAnalyse& recording : run) {
        decoded.push_back(recording.decoded != nullptr
                              ? recording.decoded
                              : &decodedHere.emplace_back(*recording.info, *recording.telemetry));
    }
    std::vector<TripPiece> pieces;
    std::uint64_t offsetMs = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        pieces.push_back({decoded[i], offsetMs, run[i].info->startTime});
        offsetMs += run[i].info->lengthMs;
    }

    RunAnalysis analysis;
    analysis.runNumber = runNumber;
    // Statistics need to know only whether the run has G-sensor data.
    bool seesGravity = false;
    if (m_figures == DriveFigures::StatisticsAndEvents) {
        analysis.mounting = MountingEstimator::Estimate(decoded);
        seesGravity = analysis.mounting.has_value();
    } else {
        seesGravity = MountingEstimator::Gravity(decoded).has_value();
    }
    analysis.statistics = ComputeTripStatistics(pieces);
    for (std::size_t i = 0; i < run.size(); ++i) {
        RecordingAnalysis& recording = analysis.recordings.emplace_back();
        recording.recordingIndex = run[i].recordingIndex;
        const TripPiece alone{decoded[i], 0, run[i].info->startTime};
        recording.statistics = ComputeTripStatistics({&alone, 1});
        if (m_figures == DriveFigures::StatisticsAndEvents) {
            recording.events = m_detector.Detect(*decoded[i], analysis.mounting);
        }
        recording.notes = decoded[i]->Notes();
        // Samples that show no gravity anywhere in the run are no G-sensor
        // data: the recording's events then come from the GPS speed.
        recording.notes.noGSensor = recording.notes.noGSensor || !seesGravity;
    }
    return analysis;
}

std::vector<RunAnalysis> DriveAnalysis::AnalyseCatalog(const RecordingCatalog& catalog) const {
    std::vector<RunAnalysis> runs;
    for (const RecordingGroup& group : catalog.Groups()) {
        std::vector<RecordingToAnalyse> run;
        for (int i = group.first; i < group.first + group.count; ++i) {
            const RecordingEntry& entry = catalog.Files()[i];
            if (entry.telemetry == nullptr) {
                throw std::logic_error("the catalog's scan kept no telemetry");
            }
            run.push_back({&entry.info, nullptr, i, entry.telemetry.get()});
        }
        runs.push_back(AnalyseRun(run, group.number));
    }
    return runs;
}

}  // namespace tavrel
