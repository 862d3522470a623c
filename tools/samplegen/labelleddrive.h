#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "samplegen.h"

namespace tavrel::samplegen {

// One manoeuvre the generator put into a labelled drive. Real events carry
// the kind a detector should report ("braking", "acceleration", "cornering",
// "impact"); distractors carry what they are ("pothole", "speed-bump",
// "rough-road", "gentle-braking", "gentle-turn", "parking") and must not be
// reported.
struct DriveLabel {
    std::string manoeuvre;  // "hard-brake", "hard-start", "swerve", "sharp-turn", "impact", ...
    std::string kind;
    bool distractor = false;
    int recording = 0;        // index of the recording in its drive
    std::int64_t peakMs = 0;  // in that recording's playing time
};

struct LabelledDriveSpec {
    WallClock start;
    int recordings = 3;
    int secondsPerRecording = 60;
    std::uint32_t seed = 1;
    // The camera sits up to this far off level and straight, about an axis
    // drawn at random.
    double maxTiltDegrees = 20;
    int gsensorFullScaleG = 4;
    bool withGps = true;
    bool withGSensor = true;
    int width = 32;
    int height = 24;
    int framesPerSecond = 1;
};

struct LabelledDrive {
    std::vector<RecordingRecipe> recordings;  // one after the other, a run
    std::vector<DriveLabel> labels;           // in time order
};

// A drive on open roads, parked at first, then manoeuvres one after the other
// with cruising between them, real events and distractors taking turns, each
// kept inside one recording. The G-sensor reads through a tilted mounting
// with noise, at 10 samples a second averaged over each interval as the
// sensor's filter does; GPS at one record a second.
LabelledDrive MakeLabelledDrive(const LabelledDriveSpec& order);

struct LabelledCardOptions {
    int drives = 4;
    int recordingsPerDrive = 3;
    std::uint32_t seed = 1;
};

struct LabelledCard {
    std::vector<std::filesystem::path> files;
    // Each label with the path of its recording.
    std::vector<std::pair<std::filesystem::path, DriveLabel>> labels;
    std::filesystem::path labelFile;
};

// The name of the sidecar file beside a labelled card's recordings.
inline constexpr const char* kLabelFileName = "labels.csv";

// A card of labelled drives, each a run in a folder of its own
// (100MEDIA/, 101MEDIA/, ...), with full scales of 2, 4 and 8 G taking turns,
// and the sidecar file kLabelFileName in the card's folder: a header line,
// then "FILE,KIND,PEAK_MS,DISTRACTOR,MANOEUVRE" per label, FILE relative to
// the card's folder and DISTRACTOR 0 or 1.
LabelledCard MakeLabelledCard(const std::filesystem::path& folder,
                              const LabelledCardOptions& options);

}  // namespace tavrel::samplegen
