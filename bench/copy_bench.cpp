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

#include "coldrun.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "samplegen.h"
#include "trackplotter.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;
using namespace tavrel::bench;

}  // namespace

int main(int argc, char** argv) {
    const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::path("bench-copy");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path source = scratch / "card";
    const fs::path destination = scratch / "backup";
    WriteCopyRunOnce(source);

    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        bytes += entry.path().extension() == ".AVI" ? entry.file_size() : 0;
    }

    RecordingCatalog catalog;
    TrackPlotter tracks(catalog);
    RecordingFileOperations operations(catalog, tracks);
    if (catalog.FillFromFolder(source.string()) == 0 ||
        static_cast<int>(catalog.Files().size()) != kRecordings) {
        std::fprintf(stderr, "the run was not read\n");
        return 1;
    }
    for (int group = 0; group < static_cast<int>(catalog.Groups().size()); ++group) {
        catalog.SetGroupChecked(group, true);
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
    PrintRow("viewer (SAVE)", viewer);
    PrintRow("cp -r", plainCp);
    PrintRow("cp -r; sync", cpAndSync);
    std::printf("ratio viewer / cp -r:        %.2f\n", viewer.Median() / plainCp.Median());
    std::printf("ratio viewer / cp -r; sync:  %.2f\n", viewer.Median() / cpAndSync.Median());
    return 0;
}
