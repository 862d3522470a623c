#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "samplegen.h"

namespace tavrel::bench {

// The run the file benchmarks copy and join: 20 one-minute VGA recordings
// of one drive (about 600 MB).
constexpr int kRecordings = 20;

// Writes the run once into `folder` and keeps it for later runs.
inline void WriteCopyRunOnce(const std::filesystem::path& folder) {
    if (std::filesystem::exists(folder / "DONE")) {
        return;
    }
    std::filesystem::create_directories(folder);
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

// Flushes and drops the page cache; false without the right to (not root).
inline bool DropPageCache() {
    std::system("sync");
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return drop.good();
}

inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs both timings `runs` times, alternating which goes first, so that
// neither always meets the disk right after the other's writes.
inline void AlternateRuns(int runs, const std::function<void()>& one,
                          const std::function<void()>& other) {
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            one();
            other();
        } else {
            other();
            one();
        }
    }
}

struct Figures {
    std::vector<double> values;  // seconds, or MB/s

    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Max() const { return *std::max_element(values.begin(), values.end()); }
};

inline void PrintRow(const char* name, const Figures& figures) {
    std::printf("%-22s median %6.2f s  range %6.2f .. %6.2f s\n", name, figures.Median(),
                figures.Min(), figures.Max());
}

}  // namespace tavrel::bench
