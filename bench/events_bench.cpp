// Harsh-event detection against the generator's labels: precision and recall
// per kind over labelled cards (tilted cameras, noise, distractors), one card
// per seed, for each vehicle preset asked for.
//
// usage: events_bench [--drives N] [--recordings N] [--seeds N] [--preset NAME]
// An event counts as found when a detection of its kind peaks within 1.5 s of
// its label in the same recording; a detection that matches no label of its
// kind is a false one, and is put down to the distractor nearest to it.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driveanalysis.h"
#include "labelleddrive.h"
#include "recordingcatalog.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;

// Matching window in milliseconds, inclusive on both sides: a label at 10000 ms is matched by a
// detection peaking at 11500 ms but not by one at 11501 ms.
constexpr std::int64_t kMatchMs = 1500;

// One row of the sidecar. Distractor rows are never events to find; they only name what a false
// detection was nearest to.
struct Label {
    std::string file;
    std::string kind;
    std::int64_t peakMs = 0;
    bool distractor = false;
    std::string manoeuvre;
};

// The sidecar file as the generator wrote it.
std::vector<Label> ReadLabels(const fs::path& card) {
    // Skips the header row, then splits each row on commas in the fixed order file, kind, peak,
    // distractor, manoeuvre. A peak that is not an integer makes std::stoll throw and ends the
    // program.
    std::ifstream in(card / samplegen::kLabelFileName);
    std::vector<Label> labels;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        Label label;
        std::string peak;
        std::string distractor;
        std::getline(fields, label.file, ',');
        std::getline(fields, label.kind, ',');
        std::getline(fields, peak, ',');
        std::getline(fields, distractor, ',');
        std::getline(fields, label.manoeuvre, ',');
        // The card folder is put in front of the file name, because matching compares this path
        // for equality with the catalog's path of each analysed recording.
        label.file = (card / label.file).string();
        label.peakMs = std::stoll(peak);
        // Only the exact text "1" marks a distractor; any other value counts as a real event.
        label.distractor = distractor == "1";
        labels.push_back(label);
    }
    return labels;
}

// labelled and found give recall; detected and correct give precision.
struct Tally {
    int labelled = 0;
    int found = 0;
    int detected = 0;
    int correct = 0;
};

int Option(int argc, char** argv, const std::string& name, int fallback) {
    // Scans argument pairs, and the first match wins. A flag given as the last argument has no
    // value, so it is skipped and the fallback is used. A value that is not a number makes
    // std::stoi throw.
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::stoi(argv[i + 1]);
        }
    }
    return fallback;
}

std::string TextOption(int argc, char** argv, const std::string& name,
                       const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    samplegen::LabelledCardOptions options;
    options.drives = Option(argc, argv, "--drives", 20);
    options.recordingsPerDrive = Option(argc, argv, "--recordings", 9);
    const int seeds = Option(argc, argv, "--seeds", 3);
    const HarshEventPreset* preset =
        FindHarshEventPreset(TextOption(argc, argv, "--preset", "car"));
    if (preset == nullptr) {
        std::cerr << "usage: events_bench [--drives N] [--recordings N] [--seeds N] "
                     "[--preset car|van|truck]\n";
        return 2;
    }
    // The process id keeps concurrent runs from sharing one scratch folder.
    const fs::path scratch =
        fs::temp_directory_path() / ("tavrel-events-" + std::to_string(getpid()));
    const char* kinds[] = {"braking", "acceleration", "cornering", "impact"};
    std::map<std::string, Tally> total;
    std::map<std::string, int> falseNearDistractor;
    std::map<std::string, int> missed;
    int realLabels = 0;
    int distractorLabels = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        options.seed = static_cast<std::uint32_t>(seed);
        const fs::path card = scratch / std::to_string(seed);
        // Clears the card's folder first, so that files left by an earlier run do not mix into
        // this card.
        fs::remove_all(card);
        samplegen::MakeLabelledCard(card, options);
        const std::vector<Label> labels = ReadLabels(card);

        RecordingCatalog catalog;
        catalog.SetScanKeepsTelemetry(TelemetryToKeep::StatisticsAndEvents);
        catalog.FillFromFolder(card.string());
        std::map<std::string, Tally> tally;
        // Runs parallel to labels. A label matched by several detections still counts once in
        // found, while every matching detection counts as correct.
        std::vector<bool> labelFound(labels.size(), false);
        for (const RunAnalysis& run : DriveAnalysis(*preset).AnalyseCatalog(catalog)) {
            for (const RecordingAnalysis& recording : run.recordings) {
                const std::string file = catalog.PathOf(recording.recordingIndex);
                for (const HarshEvent& event : recording.events) {
                    const std::string kind(HarshEventKindName(event.kind));
                    ++tally[kind].detected;
                    bool matched = false;
                    // Tracks the nearest label in the same recording, of any kind, real or
                    // distractor. If the recording has no labels, the name stays "nothing".
                    std::int64_t nearestMs = INT64_MAX;
                    std::string nearest = "nothing";
                    for (std::size_t i = 0; i < labels.size(); ++i) {
                        // The distance is computed before the file check, but it is only used for
                        // labels of this recording.
                        const std::int64_t apart = std::llabs(labels[i].peakMs - event.peakMs);
                        if (labels[i].file != file) {
                            continue;
                        }
                        if (!labels[i].distractor && labels[i].kind == kind && apart <= kMatchMs) {
                            matched = true;
                            labelFound[i] = true;
                        }
                        if (apart < nearestMs) {
                            nearestMs = apart;
                            // Real labels get "a " in front: an unmatched braking detection whose
                            // nearest label is a real cornering event is filed under "braking near
                            // a cornering".
                            nearest = labels[i].distractor ? labels[i].kind : "a " + labels[i].kind;
                        }
                    }
                    if (matched) {
                        ++tally[kind].correct;
                    } else {
                        // Every detection without a real label of its kind in the window is
                        // counted here, under its kind and what was nearest.
                        ++falseNearDistractor[kind + " near " + nearest];
                    }
                }
            }
        }
        // Labels are counted only after all detections of the card are matched, because labelFound
        // is complete only then.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].distractor) {
                ++distractorLabels;
                continue;
            }
            ++realLabels;
            ++tally[labels[i].kind].labelled;
            tally[labels[i].kind].found += labelFound[i] ? 1 : 0;
            if (!labelFound[i]) {
                ++missed[labels[i].manoeuvre];
                // Any value of the variable, even an empty one, turns on the listing.
                if (std::getenv("EVENTS_BENCH_VERBOSE") != nullptr) {
                    std::printf("  missed %s at %lld ms in %s\n", labels[i].manoeuvre.c_str(),
                                static_cast<long long>(labels[i].peakMs), labels[i].file.c_str());
                }
            }
        }
        std::printf("card %d: %zu recordings\n", seed, catalog.Files().size());
        for (const char* kind : kinds) {
            // Indexing creates a zeroed tally for a kind with no labels and no detections, so
            // every one of the four kinds is printed.
            const Tally& t = tally[kind];
            std::printf("  %-13s labelled %4d found %4d  detected %4d correct %4d\n", kind,
                        t.labelled, t.found, t.detected, t.correct);
            Tally& sum = total[kind];
            sum.labelled += t.labelled;
            sum.found += t.found;
            sum.detected += t.detected;
            sum.correct += t.correct;
        }
    }
    // The scratch folder is removed only here, after every card has been read.
    fs::remove_all(scratch);

    std::printf("\npreset %s, %d cards: %d labelled events, %d distractors\n",
                std::string(preset->name).c_str(), seeds, realLabels, distractorLabels);
    std::printf("  %-13s %9s %9s %9s %9s\n", "kind", "labelled", "detected", "precision", "recall");
    for (const char* kind : kinds) {
        const Tally& t = total[kind];
        // precision = correct / detected and recall = found / labelled; for example, 15 correct of
        // 20 detected prints 0.750. A zero denominator prints 1.000.
        std::printf("  %-13s %9d %9d %9.3f %9.3f\n", kind, t.labelled, t.detected,
                    t.detected == 0 ? 1.0 : double(t.correct) / t.detected,
                    t.labelled == 0 ? 1.0 : double(t.found) / t.labelled);
    }
    if (!missed.empty()) {
        std::printf("\nmissed events, by manoeuvre\n");
        for (const auto& [what, count] : missed) {
            std::printf("  %-40s %4d\n", what.c_str(), count);
        }
    }
    if (!falseNearDistractor.empty()) {
        std::printf("\nfalse detections, by what was nearest (\"a KIND\": a real event)\n");
        for (const auto& [what, count] : falseNearDistractor) {
            std::printf("  %-40s %4d\n", what.c_str(), count);
        }
    }
    return 0;
}
