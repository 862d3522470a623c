#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harsheventdetector.h"
#include "runevents.h"
#include "telemetry.h"

namespace tavrel {

// What an evidence package is asked for: a moment of a run and the time to
// take before and after it.
struct EvidenceRequest {
    // The run's recordings in playing order; recordingIndex numbers them.
    std::vector<RunEventSource> run;
    // The incident, in ms of the run's playing time from its first recording's start.
    std::uint64_t atMs = 0;
    std::uint64_t beforeMs = 60'000;
    std::uint64_t afterMs = 60'000;
    // Whether the run ends at a gap in the card's recordings before or after
    // it (another run lies there), so that a span reaching past the run's
    // ends is said to have been taken from this run alone.
    bool runBeforeThis = false;
    bool runAfterThis = false;
    const HarshEventPreset* preset = nullptr;
    // The package's folder: must not exist; written beside it and renamed
    // when complete.
    std::string destination;
    // The user's login name, for the custody record; empty: the login name
    // of the process's user.
    std::string madeBy;
    std::int64_t madeAt = 0;  // calendar seconds (UTC); 0: now
    // The program making it, for the custody record and bag-info.txt; its
    // version is added.
    std::string program = "tavrel";
};

// A recording copied into the package.
struct EvidenceRecording {
    std::string name;  // as in data/originals/
    std::uint64_t sizeBytes = 0;
    std::string sha256;  // lower-case hex
};

// A point of the span's track, for the report's map and chart.
struct EvidenceTrackPoint {
    std::uint64_t spanMs = 0;  // from the span's start
    GeoPoint point;
    double speedKmh = 0;
};

// A G-sensor sample of the span, in G along the camera's axes.
struct EvidenceSample {
    std::uint64_t spanMs = 0;
    double x = 0;
    double y = 0;
    double z = 0;
};

// Everything the report tells, gathered while the package is made.
struct EvidenceFacts {
    std::int64_t incidentTime = 0;  // calendar seconds (UTC); 0: unknown
    std::optional<GeoPoint> incidentPlace;
    std::optional<double> speedBeforeKmh;
    std::optional<double> speedAfterKmh;
    std::optional<double> peakG;

    // The span taken, in ms of the run's playing time, and why it is shorter
    // than asked.
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
    std::uint64_t incidentSpanMs = 0;  // the incident, from the span's start
    bool cutShortAtRunStart = false;
    bool cutShortAtRunEnd = false;
    bool otherRunLeftOut = false;  // the span reached into another run

    bool hasGps = false;
    std::vector<EvidenceTrackPoint> track;
    std::vector<EvidenceSample> samples;
    std::vector<RunEvent> events;  // of the span, times in their recordings
    HarshEventPreset preset{};
    std::vector<EvidenceRecording> recordings;

    std::string program;  // "tavrel 1.0"
    std::string madeBy;
    std::int64_t madeAt = 0;
};

// Writes report.pdf at `path` from the facts; an empty string on success,
// otherwise what went wrong, for the user.
using EvidenceReportWriter =
    std::function<std::string(const EvidenceFacts& facts, const std::string& path)>;

struct EvidenceProgress {
    std::uint64_t doneBytes = 0;
    std::uint64_t totalBytes = 0;
};

struct EvidenceResult {
    bool ok = false;
    std::string error;        // for the user, when not ok
    std::string destination;  // the package made
    EvidenceFacts facts;
};

// Makes the package: a BagIt bag whose data/ holds the original recordings
// of the span (verified copies), the span cut as one recording, its track
// as GPX and KML, its telemetry as CSV, its events and statistics as JSON
// and the report; with its manifests, bag-info.txt and custody.log. Nothing
// is left under the destination's name unless the whole package is there:
// it is written into a hidden folder beside it (its folder must exist), which
// a failure or `stop` removes and the next package there clears after a
// kill. Progress counts bytes: each original copied and read back, then the
// clip cut from them. May run on any thread.
EvidenceResult MakeEvidencePackage(
    const EvidenceRequest& request, const EvidenceReportWriter& writeReport,
    const std::function<void(const EvidenceProgress&)>& progress = {},
    const std::atomic<bool>* stop = nullptr);

}  // namespace tavrel
