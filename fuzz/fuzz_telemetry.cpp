// Feeds arbitrary bytes as the one recording of a card and does with it what
// the viewer and the command-line tool do once a recording is listed: load
// its telemetry, draw its track and its run on the map, follow the playing
// time through the graph, compass, speed and marker, and write its KML and
// the card's GPX, and find its trip statistics and harsh events under every
// vehicle preset. Whatever the bytes, nothing may crash, hang, read out of
// bounds or allocate without bound; the exports into a writable folder must
// succeed and be well-formed.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "catalogviews.h"
#include "commands.h"
#include "driveanalysis.h"
#include "kmlexport.h"
#include "recordingcatalog.h"
#include "trackplotter.h"

namespace {

namespace fs = std::filesystem;

// Displays that take every call and drop it.
class NullDisplays : public tavrel::TrackMap,
                     public tavrel::GSensorGraphView,
                     public tavrel::CompassView,
                     public tavrel::SpeedView {
public:
    void ClearRecordingTrack() override {}
    void PlotPoint(tavrel::GeoPoint) override {}
    void ClearDrivenPath() override {}
    void PlotDrivenPoint(tavrel::GeoPoint) override {}
    void BeginRunTrack() override {}
    void PlotRunTrackPoint(tavrel::GeoPoint) override {}
    void EndRunTrack() override {}
    void ClearRunTracks() override {}
    void MoveMarker(tavrel::GeoPoint) override {}

    void ClearSamples() override {}
    void RepaintNow() override {}
    void SetScale(double, double) override {}
    void AddSample(const tavrel::GSensorSample&) override {}
    void SetSampleRate(double) override {}
    void SetPosition(std::uint32_t) override {}
    void SetStopped(bool) override {}

    void SetHeading(int) override {}
    void ShowNoHeading() override {}
    void SetSpeed(bool, std::uint16_t) override {}
};

// A scratch folder of this process: the card with its one recording, and
// the folder the exports go to.
struct Scratch {
    Scratch() {
        const char* folder = std::getenv("TMPDIR");
        root = fs::path(folder != nullptr ? folder : "/tmp") /
               ("tavrel-fuzz-telemetry-" + std::to_string(::getpid()));
        card = root / "card";
        out = root / "out";
        fs::create_directories(card / "MOVIE");
        fs::create_directories(out);
        recording = card / "MOVIE" / "FILE0001.AVI";
    }
    fs::path root;
    fs::path card;
    fs::path out;
    fs::path recording;
};

// Statistics and events must hold together whatever the telemetry says:
// times inside the recording, in order, and numbers that are numbers.
void CheckAnalysis(const tavrel::RecordingCatalog& catalog) {
    const std::uint64_t lengthMs = catalog.Files()[0].info.lengthMs;
    for (const tavrel::HarshEventPreset& preset : tavrel::kHarshEventPresets) {
        for (const tavrel::RunAnalysis& run :
             tavrel::DriveAnalysis(preset).AnalyseCatalog(catalog)) {
            for (const tavrel::RecordingAnalysis& recording : run.recordings) {
                const tavrel::TripStatistics& stats = recording.statistics;
                std::uint64_t gapsMs = 0;
                for (const auto& [from, to] : stats.gpsGapsMs) {
                    gapsMs += to - from;
                }
                if (!std::isfinite(stats.distanceM) || stats.distanceM < 0 ||
                    !std::isfinite(stats.movingAvgSpeedKmh) ||
                    stats.drivingMs + stats.stoppedMs + gapsMs > lengthMs) {
                    std::abort();
                }
                for (const tavrel::HarshEvent& event : recording.events) {
                    if (event.startMs > event.peakMs || event.peakMs > event.endMs ||
                        event.startMs >= lengthMs || !std::isfinite(event.peakG) ||
                        !(event.confidence >= 0 && event.confidence <= 1)) {
                        std::abort();
                    }
                }
            }
        }
    }
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    FILE* file = std::fopen(scratch.recording.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    NullDisplays displays;
    tavrel::RecordingCatalog catalog;
    tavrel::TrackPlotter tracks(catalog);
    tracks.BindMap(&displays);
    catalog.Telemetry().BindGraph(&displays);
    catalog.Telemetry().BindReadouts(&displays, &displays);
    catalog.Telemetry().BindMap(&displays);
    catalog.SetScanKeepsTelemetry(tavrel::TelemetryToKeep::StatisticsAndEvents);
    if (catalog.FillFromFolder(scratch.card.string()) != 1) {
        std::abort();
    }
    if (catalog.Files().empty()) {
        return 0;  // not a recording the viewer lists: the reader's fuzzer covers that
    }

    CheckAnalysis(catalog);

    // As the viewer plays it: load, draw the run, then follow the time from
    // the start past the end.
    if (tracks.LoadRecordingTelemetry(0) == 1) {
        tracks.PlotGroupTracks(catalog.GroupOfRecording(0));
        const std::uint64_t lengthMs = catalog.Files()[0].info.lengthMs;
        for (const std::uint64_t playingMs :
             {std::uint64_t{0}, std::uint64_t{999}, lengthMs / 2, lengthMs, lengthMs + 1000}) {
            catalog.Telemetry().SyncDisplaysToTime(playingMs, true, true);
            tracks.ReplotDrivenPath(static_cast<std::uint32_t>(playingMs));
        }

        const tavrel::KmlExportResult kml = tavrel::ExportKml(catalog, scratch.out.string() + "/");
        const std::string text = kml.ok ? ReadText(kml.path) : std::string();
        if (!kml.ok || text.rfind("<?xml", 0) != 0 || text.find("</kml>\n") == std::string::npos) {
            std::abort();
        }
        fs::remove(kml.path);
    }

    // The card's GPX as tavrel-cli writes it: 1 only when the telemetry
    // cannot be read, never a crash.
    const fs::path gpx = scratch.out / "all.gpx";
    // Its message for an unreadable recording would flood the fuzzer's log.
    std::cerr.setstate(std::ios::badbit);
    const int status = tavrel::cli::RunGpx({scratch.card.string(), "-o", gpx.string()});
    std::cerr.clear();
    if (status != tavrel::cli::kExitOk && status != tavrel::cli::kExitFailure) {
        std::abort();
    }
    if (status == tavrel::cli::kExitOk && ReadText(gpx).find("</gpx>\n") == std::string::npos) {
        std::abort();
    }
    return 0;
}
