// SAVE of a ticked run of 20 one-minute VGA recordings (about 600 MB) into a
// fresh folder on the same disk, against `cp -r` of the same files in the
// same run, runs alternating. The viewer's copy makes each file durable
// (fsync) and reads it back from the disk to verify it before it counts as
// backed up, which plain `cp` does not, so `cp -r` followed by `sync` is
// timed too. With root the page cache is dropped before every timed copy
// (cold cache); otherwise every copy reads a warm cache.
//
// Beside it: SHA-256 over bytes in memory through the same hasher, against
// `openssl speed -evp sha256` on 8 MB blocks, alternating; and the peak
// memory of `tavrel-cli backup` of the same run, a process of its own.
//
// usage: copy_bench [SCRATCH_FOLDER] [RUNS]

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "coldrun.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "samplegen.h"
#include "sha256hasher.h"
#include "trackplotter.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;
using namespace tavrel::bench;

// The hashing speed `openssl speed` reports for 8 MB blocks, in MB/s.
double OpensslSha256MBps() {
    FILE* pipe = ::popen("openssl speed -seconds 2 -bytes 8388608 -evp sha256 2>/dev/null", "r");
    if (pipe == nullptr) {
        return 0;
    }
    char line[512];
    double kBps = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // The result line: "sha256   1559333.99k".
        if (std::sscanf(line, "sha256 %lfk", &kBps) == 1) {
            break;
        }
    }
    ::pclose(pipe);
    return kBps * 1000 / 1e6;
}

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// SHA-256 through the backups' hasher over 8 MB blocks in memory for two
// seconds, in MB/s of processor time: openssl speed hashes as long and
// counts its processor time too, so that other work on a shared machine
// weighs on neither figure more than on the other.
double OwnSha256MBps() {
    static const std::vector<char> block(8 << 20, 'x');
    constexpr double kSeconds = 2;
    Sha256Hasher hasher;
    const double start = ThreadCpuSeconds();
    double hashedMB = 0;
    while (ThreadCpuSeconds() - start < kSeconds) {
        hasher.Add(block.data(), block.size());
        hashedMB += static_cast<double>(block.size()) / 1e6;
    }
    hasher.FinishHex();
    return hashedMB / (ThreadCpuSeconds() - start);
}

// Runs a command in a child of this process and prints the child's peak
// resident memory in kB. A child's peak starts from what its parent held
// when it forked, so the figure of a tool is only its own when its parent
// is this small process, freshly started, and not the benchmark grown fat.
int PrintPeakMemoryOf(char** command) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(command[0], command);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

// The peak resident memory of `tavrel-cli backup` of the folder, in MB.
double BackupPeakMB(const fs::path& source, const fs::path& destination) {
    fs::remove_all(destination);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "exec " + self + " --peak-memory-of " + std::string(TAVREL_CLI) +
                                " backup " + source.string() + " --to " + destination.string() +
                                " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    long peakKB = 0;
    if (pipe == nullptr || std::fscanf(pipe, "%ld", &peakKB) != 1 || ::pclose(pipe) != 0) {
        std::fprintf(stderr, "tavrel-cli backup failed\n");
        std::exit(1);
    }
    return static_cast<double>(peakKB) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--peak-memory-of") {
        return PrintPeakMemoryOf(argv + 2);
    }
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
            viewer.values.push_back(Seconds([&] {
                if (!operations.CopyCheckedTo(destination.string()) ||
                    operations.Failures().count != 0) {
                    std::fprintf(stderr, "the copy failed\n");
                    std::exit(1);
                }
            }));
        };
        const auto timeCp = [&] {
            prepare();
            plainCp.values.push_back(Seconds([&] { std::system(cp.c_str()); }));
            prepare();
            cpAndSync.values.push_back(Seconds([&] {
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
    Figures ownHash;
    Figures opensslHash;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            ownHash.values.push_back(OwnSha256MBps());
            opensslHash.values.push_back(OpensslSha256MBps());
        } else {
            opensslHash.values.push_back(OpensslSha256MBps());
            ownHash.values.push_back(OwnSha256MBps());
        }
    }
    const double peakMB = BackupPeakMB(source, destination);
    fs::remove_all(destination);

    std::printf("%d recordings, %.0f MB, %d runs, %s page cache\n", kRecordings,
                static_cast<double>(bytes) / 1e6, runs, cold ? "cold" : "warm");
    PrintRow("viewer (verified SAVE)", viewer);
    PrintRow("cp -r", plainCp);
    PrintRow("cp -r; sync", cpAndSync);
    std::printf("ratio viewer / cp -r:        %.2f\n", viewer.Median() / plainCp.Median());
    std::printf("ratio viewer / cp -r; sync:  %.2f\n", viewer.Median() / cpAndSync.Median());
    const auto speed = [](const char* name, const Figures& figures) {
        std::printf("%-22s median %6.0f MB/s  range %6.0f .. %6.0f MB/s\n", name, figures.Median(),
                    figures.Min(), figures.Max());
    };
    speed("SHA-256 (backups)", ownHash);
    speed("openssl speed sha256", opensslHash);
    std::printf("ratio SHA-256 / openssl:     %.2f\n", ownHash.Median() / opensslHash.Median());
    std::printf("peak memory of tavrel-cli backup: %.1f MB\n", peakMB);
    return 0;
}
