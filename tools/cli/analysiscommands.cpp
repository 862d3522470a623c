// stats and events: what the drive was, for a recording or a whole folder.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "avirecordingreader.h"
#include "commands.h"
#include "driveanalysis.h"
#include "drivejson.h"
#include "recordingcatalog.h"

namespace tavrel::cli {

namespace {

using nlohmann::json;

// Size of the full buffering that Analyse gives standard output, so that a folder's many JSON
// lines go out in few writes.
constexpr std::size_t kOutputBufferBytes = 64 * 1024;

// Each object is written as one line of standard output. Whether it actually reached the stream is
// only known when FinishOutput flushes.
void Print(const json& object) {
    std::cout << JsonLine(object) << '\n';
}

enum class Report { Statistics, Events };

// Writes one run. For statistics it prints a line per recording with its notes, then a line for
// the run when withRunLine is set. For events it prints each recording's notes on standard error
// and one line per event. pathOf turns a recording index into the file name that is printed, so
// the same code serves both a single file and a catalog.
void PrintRun(const RunAnalysis& run, Report report, bool withRunLine,
              const std::function<std::string(int)>& pathOf) {
    for (const RecordingAnalysis& recording : run.recordings) {
        const std::string file = pathOf(recording.recordingIndex);
        if (report == Report::Statistics) {
            json line = {{"file", file}};
            // The statistics' keys join "file" in the same object, and the notes are added last as
            // a list of texts.
            line.update(StatisticsJson(recording.statistics));
            line["notes"] = recording.notes.Texts();
            Print(line);
            continue;
        }
        // What the telemetry cannot tell goes beside the events, so that a
        // recording without events is not taken for a calm drive unseen.
        for (const std::string& note : recording.notes.Texts()) {
            std::cerr << "tavrel-cli: " << file << ": " << note << '\n';
        }
        for (const HarshEvent& event : recording.events) {
            Print(EventJson(file, event));
        }
    }
    // The run line is printed only for statistics, and only for a folder. A single file passes
    // false, because its run is that one recording.
    if (withRunLine && report == Report::Statistics) {
        json line = {{"run", run.runNumber}};
        line.update(StatisticsJson(run.statistics));
        Print(line);
    }
}

// Reads the options, then analyses either one recording or every run of a folder. It returns
// Usage's status for a bad command line. It returns kExitFailure for an unusable file, a folder
// with no recordings, or a folder that could not be listed. Otherwise it returns FinishOutput's
// status.
int Analyse(const Arguments& arguments, Report report) {
    // Without --preset, events use the first preset in the table. --preset is only recognised for
    // events; for stats it reaches the dash check below and is a usage error.
    const HarshEventPreset* preset = &kHarshEventPresets[0];
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (report == Report::Events && arguments[i] == "--preset") {
            if (i + 1 == arguments.size()) {
                return Usage();
            }
            preset = FindHarshEventPreset(arguments[++i]);
            if (preset == nullptr) {
                return Usage();
            }
        } else if (arguments[i].size() > 1 && arguments[i].front() == '-') {
            return Usage();
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 1) {
        return Usage();
    }
    const std::string& path = positional[0];
    static char outputBuffer[kOutputBufferBytes];
    // setvbuf has to run before anything is written to stdout. The buffer is static so that it
    // stays valid for as long as stdout may use it.
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    const DriveAnalysis analysis(*preset, report == Report::Statistics
                                              ? DriveFigures::StatisticsOnly
                                              : DriveFigures::StatisticsAndEvents);

    std::error_code error;
    // Anything that is not a directory is tried as one recording. That includes a path that does
    // not exist, where error is set and the answer is false.
    if (!std::filesystem::is_directory(path, error)) {
        RecordingInfo info;
        TelemetryPayloads telemetry;
        if (AviRecordingReader().ReadRecording(path, &info, nullptr, &telemetry) != 0) {
            std::cerr << "tavrel-cli: not a usable recording: " << path << '\n';
            return kExitFailure;
        }
        // The span {&recording, 1} holds just this recording, and pathOf ignores the index it is
        // given, always returning the path.
        const RecordingToAnalyse recording{&info, &telemetry, 0};
        PrintRun(analysis.AnalyseRun({&recording, 1}, 0), report, false,
                 [&path](int) { return path; });
        return FinishOutput();
    }

    RecordingCatalog catalog;
    // The statistics need no samples: the scan keeps none for them.
    catalog.SetScanKeepsTelemetry(report == Report::Statistics
                                      ? TelemetryToKeep::Statistics
                                      : TelemetryToKeep::StatisticsAndEvents);
    // Folders that could not be listed are named here. They do not stop the analysis while some
    // recordings were found, but they turn the final status into a failure.
    const int found = catalog.FillFromFolder(path);
    for (const std::string& folder : catalog.UnreadableFolders()) {
        std::cerr << "tavrel-cli: cannot list folder: " << folder << '\n';
    }
    if (found == 0) {
        return kExitFailure;
    }
    for (const RunAnalysis& run : analysis.AnalyseCatalog(catalog)) {
        PrintRun(run, report, true, [&catalog](int index) { return catalog.PathOf(index); });
    }
    const int status = FinishOutput();
    // Even a complete, flushed output fails when part of the tree could not be read, so a partial
    // card never passes for a whole one.
    return catalog.UnreadableFolders().empty() ? status : kExitFailure;
}

}  // namespace

int RunStats(const Arguments& arguments) {
    return Analyse(arguments, Report::Statistics);
}

int RunEvents(const Arguments& arguments) {
    return Analyse(arguments, Report::Events);
}

}  // namespace tavrel::cli
