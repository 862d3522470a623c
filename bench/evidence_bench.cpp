// An evidence package for an incident in the middle of the copy benchmark's
// run of 20 one-minute VGA recordings, 60 s before and after it, against
// `cp` of the recordings it covers followed by `sync`, runs alternating.
// The report is a stand-in that writes a small file: the PDF's own cost is
// measured where it is drawn. With root the page cache is dropped before
// every timed run (cold cache).
//
// usage: evidence_bench [SCRATCH_FOLDER] [RUNS]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "avirecordingreader.h"
#include "coldrun.h"
#include "evidencepackage.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;
using namespace tavrel::bench;

constexpr std::uint64_t kIncidentMs = 10 * 60'000 + 30'000;
constexpr std::uint64_t kAroundMs = 60'000;

}  // namespace

int main(int argc, char** argv) {
    const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::path("bench-copy");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path source = scratch / "card";
    const fs::path package = scratch / "package";
    const fs::path copies = scratch / "copies";
    WriteCopyRunOnce(source);

    EvidenceRequest request;
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() == ".AVI") {
            request.run.push_back({0, entry.path().string(), {}, false});
        }
    }
    std::sort(request.run.begin(), request.run.end(),
              [](const RunEventSource& a, const RunEventSource& b) { return a.path < b.path; });
    for (std::size_t i = 0; i < request.run.size(); ++i) {
        request.run[i].recordingIndex = static_cast<int>(i);
        if (AviRecordingReader().ReadRecording(request.run[i].path, &request.run[i].info) != 0) {
            std::fprintf(stderr, "cannot read %s\n", request.run[i].path.c_str());
            return 1;
        }
    }
    request.atMs = kIncidentMs;
    request.beforeMs = kAroundMs;
    request.afterMs = kAroundMs;
    request.preset = &kHarshEventPresets[0];
    request.destination = package.string();
    const EvidenceReportWriter report = [](const EvidenceFacts&, const std::string& path) {
        std::ofstream(path) << "%PDF-1.4\n";
        return std::string();
    };

    // The peer copies what the package holds as originals.
    std::string cp = "mkdir -p '" + copies.string() + "' && cp";
    std::uintmax_t bytes = 0;
    const std::uint64_t fromMs = kIncidentMs - kAroundMs;
    const std::uint64_t toMs = kIncidentMs + kAroundMs;
    std::uint64_t startMs = 0;
    for (const RunEventSource& recording : request.run) {
        if (startMs < toMs && startMs + recording.info.lengthMs > fromMs) {
            cp += " '" + recording.path + "'";
            bytes += fs::file_size(recording.path);
        }
        startMs += recording.info.lengthMs;
    }
    cp += " '" + copies.string() + "/' && sync -f '" + copies.string() + "'";

    const bool cold = DropPageCache();
    const auto prepare = [&] {
        fs::remove_all(package);
        fs::remove_all(copies);
        if (cold) {
            DropPageCache();
        } else {
            std::system(("cat " + source.string() + "/*.AVI > /dev/null").c_str());
        }
    };
    Figures made;
    Figures copied;
    AlternateRuns(
        runs,
        [&] {
            prepare();
            made.values.push_back(Seconds([&] {
                const EvidenceResult result = MakeEvidencePackage(request, report);
                if (!result.ok) {
                    std::fprintf(stderr, "the package failed: %s\n", result.error.c_str());
                    std::exit(1);
                }
            }));
        },
        [&] {
            prepare();
            copied.values.push_back(Seconds([&] { std::system(cp.c_str()); }));
        });
    fs::remove_all(package);
    fs::remove_all(copies);

    std::printf(
        "incident at %llu s of %zu recordings, +-%llu s: originals %.0f MB, %d runs, %s "
        "page cache\n",
        static_cast<unsigned long long>(kIncidentMs / 1000), request.run.size(),
        static_cast<unsigned long long>(kAroundMs / 1000), static_cast<double>(bytes) / 1e6, runs,
        cold ? "cold" : "warm");
    PrintRow("evidence package", made);
    PrintRow("cp originals; sync", copied);
    std::printf("package / cp; sync: %.2f; goal: the package in at most 3 s\n",
                made.Median() / copied.Median());
    return 0;
}
