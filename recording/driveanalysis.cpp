#include "driveanalysis.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tavrel {

namespace {

// Once a run's mounting is known its recordings are analysed each on its
// own, shared out among the cores when there are at least this many per core.
constexpr std::size_t kRecordingsPerThread = 16;

// work(i) for every i below count, on up to one thread per core.
void ForEachIndexOnCores(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t threads = std::min<std::size_t>(
        std::max(1U, std::thread::hardware_concurrency()), count / kRecordingsPerThread);
    std::atomic<std::size_t> next = 0;
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.push_back(std::async(std::launch::async, worker));
        } catch (const std::system_error&) {
            break;  // no more threads: the ones there share the work
        }
    }
    worker();
    for (std::future<void>& helper : helpers) {
        helper.get();
    }
}

}  // namespace

RunAnalysis DriveAnalysis::AnalyseRun(std::span<const RecordingToAnalyse> run,
                                      int runNumber) const {
    const bool withEvents = m_figures == DriveFigures::StatisticsAndEvents;
    // Recordings given as payloads are worked on here as a scan would.
    std::vector<ScannedTelemetry> scannedHere;
    scannedHere.reserve(run.size());
    std::vector<const ScannedTelemetry*> scanned;
    for (const RecordingToAnalyse& recording : run) {
        scanned.push_back(recording.scanned != nullptr
                              ? recording.scanned
                              : &scannedHere.emplace_back(*recording.info, *recording.telemetry,
                                                          withEvents
                                                              ? TelemetryToKeep::StatisticsAndEvents
                                                              : TelemetryToKeep::Statistics));
    }
    std::vector<TripPiece> pieces;
    MountingSums sums;
    std::uint64_t offsetMs = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        pieces.push_back({&scanned[i]->telemetry, offsetMs, run[i].info->startTime});
        offsetMs += run[i].info->lengthMs;
        sums += scanned[i]->mounting;
    }

    RunAnalysis analysis;
    analysis.runNumber = runNumber;
    // Statistics need to know only whether the run has G-sensor data.
    bool seesGravity = false;
    if (withEvents) {
        analysis.mounting =
            MountingEstimator::Estimate(sums, [&](const MountingEstimator::RecordingVisitor& see) {
                for (const ScannedTelemetry* recording : scanned) {
                    see(recording->telemetry.Decoded());
                }
            });
        seesGravity = analysis.mounting.has_value();
    } else {
        seesGravity = MountingEstimator::Gravity(sums).has_value();
    }
    analysis.statistics = ComputeTripStatistics(pieces);
    analysis.recordings.resize(run.size());
    ForEachIndexOnCores(run.size(), [&](std::size_t i) {
        RecordingAnalysis& recording = analysis.recordings[i];
        const DriveTelemetry& telemetry = scanned[i]->telemetry;
        recording.recordingIndex = run[i].recordingIndex;
        recording.statistics = scanned[i]->statistics;
        if (withEvents) {
            recording.events = analysis.mounting && !telemetry.Notes().noGSensor
                                   ? m_detector.Detect(telemetry.Decoded(), analysis.mounting)
                                   : m_detector.Detect(telemetry, std::nullopt);
        }
        recording.notes = telemetry.Notes();
        // Samples that show no gravity anywhere in the run are no G-sensor
        // data: the recording's events then come from the GPS speed.
        recording.notes.noGSensor = recording.notes.noGSensor || !seesGravity;
    });
    return analysis;
}

std::vector<RunAnalysis> DriveAnalysis::AnalyseCatalog(const RecordingCatalog& catalog) const {
    std::vector<RunAnalysis> runs;
    for (const RecordingGroup& group : catalog.Groups()) {
        std::vector<RecordingToAnalyse> run;
        for (int i = group.first; i < group.first + group.count; ++i) {
            const RecordingEntry& entry = catalog.Files()[i];
            if (entry.telemetry == nullptr ||
                (m_figures == DriveFigures::StatisticsAndEvents &&
                 entry.telemetry->kept != TelemetryToKeep::StatisticsAndEvents)) {
                throw std::logic_error("the catalog's scan kept no telemetry for this");
            }
            run.push_back({&entry.info, nullptr, i, entry.telemetry.get()});
        }
        runs.push_back(AnalyseRun(run, group.number));
    }
    return runs;
}

}  // namespace tavrel
