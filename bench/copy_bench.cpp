// SAVE of a ticked run of 20 one-minute VGA recordings (about 600 MB) into a
// fresh folder on the same disk, against `cp -r` of the same files in the
// same run, runs alternating. The viewer's copy makes each file durable
// (fsync) before it counts as backed up, which plain `cp` does not, so `cp -r`
// followed by `sync` is timed too. With root the page cache is dropped before
// every timed copy (cold cache); otherwise every copy reads a warm cache.
//
// usage: copy_bench [SCRATCH_FOLDER] [RUNS]

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "runselection.h"
#include "samplegen.h"
#include "trackplotter.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;
using Clock = std::chrono::steady_clock;

constexpr int kRecordings = 20;

// One run of consecutive recordings, written once and kept for later runs.
void WriteRunOnce(const fs::path& folder) {
    if (fs::exists(folder / "DONE")) {
        return;
    }
    fs::create_directories(folder);
    for (int i = 0; i < kRecordings; ++i) {
        samplegen::DriveSpec drive;
        drive.driveStart = {2012, 5, 1, 10, 0, 0};
        drive.driveOffsetSeconds = 60 * i;
        drive.width = 640;
        drive.height = 480;
        drive.framesPerSecond = 10;
        drive.routeSeed = static_cast<std::uint32_t>(i + 1);
        char name[32];
        std::snprintf(name, sizeof name, "FILE%04d.AVI", i + 1);
        samplegen::WriteFile(
            folder / name,
            samplegen::BuildRecording(samplegen::MakeDrivingRecording(drive)).Serialize());
        std::fprintf(stderr, "\rwriting recordings: %d of %d", i + 1, kRecordings);
    }
    std::fprintf(stderr, "\n");
    std::ofstream(folder / "DONE") << "ok\n";
}

bool DropPageCache() {
    std::system("sync");
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return drop.good();
}

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> seconds;

    double Median() const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::path("bench-copy");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path source = scratch / "card";
    const fs::path destination = scratch / "backup";
    WriteRunOnce(source);

    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        bytes += entry.path().extension() == ".AVI" ? entry.file_size() : 0;
    }

    RecordingCatalog catalog;
    RunSelection groups;
    NoFileRows files;
    catalog.InitCatalog(&groups, &files, nullptr);
    TrackPlotter tracks(catalog);
    RecordingFileOperations operations(catalog, tracks);
    if (catalog.FillFromFolder(source.string()) == 0 ||
        static_cast<int>(catalog.Files().size()) != kRecordings) {
        std::fprintf(stderr, "the run was not read\n");
        return 1;
    }

    const bool cold = DropPageCache();
    const auto prepare = [&] {
        fs::remove_all(destination);
        fs::create_directories(destination);
        if (cold) {
            DropPageCache();
        } else {
            std::system(("cat " + source.string() + "/*.AVI > /dev/null").c_str());
        }
    };
    const std::string cp = "cp -r " + source.string() + "/. " + destination.string();
    Figures viewer;
    Figures plainCp;
    Figures cpAndSync;
    for (int run = 0; run < runs; ++run) {
        // Alternating which goes first, so that neither always meets the
        // disk right after the other's writes.
        const auto timeViewer = [&] {
            prepare();
            viewer.seconds.push_back(Seconds([&] {
                if (!operations.CopyCheckedTo(destination.string()) ||
                    operations.Failures().count != 0) {
                    std::fprintf(stderr, "the copy failed\n");
                    std::exit(1);
                }
            }));
        };
        const auto timeCp = [&] {
            prepare();
            plainCp.seconds.push_back(Seconds([&] { std::system(cp.c_str()); }));
            prepare();
            cpAndSync.seconds.push_back(Seconds([&] {
                std::system(cp.c_str());
                std::system("sync");
            }));
        };
        if (run % 2 == 0) {
            timeViewer();
            timeCp();
        } else {
            timeCp();
            timeViewer();
        }
    }
    fs::remove_all(destination);

    std::printf("%d recordings, %.0f MB, %d runs, %s page cache\n", kRecordings,
                static_cast<double>(bytes) / 1e6, runs, cold ? "cold" : "warm");
    const auto row = [](const char* name, const Figures& figures) {
        std::printf("%-22s median %6.2f s  range %6.2f .. %6.2f s\n", name, figures.Median(),
                    figures.Min(), figures.Max());
    };
    row("viewer (SAVE)", viewer);
    row("cp -r", plainCp);
    row("cp -r; sync", cpAndSync);
    std::printf("ratio viewer / cp -r:        %.2f\n", viewer.Median() / plainCp.Median());
    std::printf("ratio viewer / cp -r; sync:  %.2f\n", viewer.Median() / cpAndSync.Median());
    return 0;
}
