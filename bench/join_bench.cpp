// Joining the copy benchmark's run of 20 one-minute VGA recordings (about
// 600 MB) into one recording, against `cat` of the same files into one file
// on the same disk, runs alternating. Both are flushed before they count:
// the join makes its file durable, `cat` is followed by `sync` of its file.
// With root the page cache is dropped before every timed run (cold cache).
// Each join runs in a process of its own, whose peak resident memory is
// reported: the process's own, read by it after the join (the kernel's
// count for a child also takes in what the child shared with this process
// between its fork and its exec).
//
// usage: join_bench [SCRATCH_FOLDER] [RUNS]

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "coldrun.h"
#include "recordingjoiner.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrel;
using namespace tavrel::bench;

// Joins in a fresh process (this program, started again), so that its peak
// resident memory is the join's alone; in kilobytes, or -1 when the join
// failed.
long JoinInChild(const std::vector<std::string>& parts, const std::string& output) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(report[1], STDOUT_FILENO);
        std::vector<char*> arguments = {const_cast<char*>("join_bench"),
                                        const_cast<char*>("--join"),
                                        const_cast<char*>(output.c_str())};
        for (const std::string& part : parts) {
            arguments.push_back(const_cast<char*>(part.c_str()));
        }
        arguments.push_back(nullptr);
        ::execv("/proc/self/exe", arguments.data());
        std::_Exit(127);
    }
    ::close(report[1]);
    long peakKb = -1;
    FILE* said = ::fdopen(report[0], "r");
    if (said == nullptr || std::fscanf(said, "%ld", &peakKb) != 1) {
        peakKb = -1;
    }
    if (said != nullptr) {
        std::fclose(said);
    } else {
        ::close(report[0]);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return peakKb;
}

// The peak resident memory of this process so far, in kilobytes.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

int Join(const std::string& output, const std::vector<std::string>& parts) {
    JoinRequest request;
    request.parts = parts;
    request.output = output;
    const JoinResult result = JoinRecordings(request);
    if (!result.ok) {
        std::fprintf(stderr, "the join failed: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("%ld\n", PeakKb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--join") {
        return Join(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::path("bench-copy");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path source = scratch / "card";
    const fs::path joined = scratch / "joined.avi";
    const fs::path concatenated = scratch / "cat.avi";
    WriteCopyRunOnce(source);

    std::vector<std::string> parts;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() == ".AVI") {
            parts.push_back(entry.path().string());
            bytes += entry.file_size();
        }
    }
    std::sort(parts.begin(), parts.end());

    const bool cold = DropPageCache();
    const auto prepare = [&] {
        fs::remove(joined);
        fs::remove(concatenated);
        if (cold) {
            DropPageCache();
        } else {
            std::system(("cat " + source.string() + "/*.AVI > /dev/null").c_str());
        }
    };
    std::string cat = "cat";
    for (const std::string& part : parts) {
        cat += " '" + part + "'";
    }
    cat += " > '" + concatenated.string() + "' && sync '" + concatenated.string() + "'";

    Figures join;
    Figures plainCat;
    long peakKb = 0;
    AlternateRuns(
        runs,
        [&] {
            prepare();
            join.values.push_back(Seconds([&] {
                const long kb = JoinInChild(parts, joined.string());
                if (kb < 0) {
                    std::exit(1);
                }
                peakKb = std::max(peakKb, kb);
            }));
        },
        [&] {
            prepare();
            plainCat.values.push_back(Seconds([&] { std::system(cat.c_str()); }));
        });
    fs::remove(joined);
    fs::remove(concatenated);

    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%zu recordings, %.0f MB, %d runs, %s page cache\n", parts.size(), megabytes, runs,
                cold ? "cold" : "warm");
    PrintRow("join", join);
    PrintRow("cat; sync", plainCat);
    std::printf("throughput join      median %6.1f MB/s  range %6.1f .. %6.1f MB/s\n",
                megabytes / join.Median(), megabytes / join.Max(), megabytes / join.Min());
    std::printf("throughput cat; sync median %6.1f MB/s  range %6.1f .. %6.1f MB/s\n",
                megabytes / plainCat.Median(), megabytes / plainCat.Max(),
                megabytes / plainCat.Min());
    std::printf("throughput join / cat; sync: %.2f (goal: at least 0.9)\n",
                plainCat.Median() / join.Median());
    std::printf("peak memory of a join: %.1f MB (goal: at most 64 MB)\n", peakKb / 1024.0);
    return 0;
}
