// The viewer's window with the real engine, in four figures: OPEN of a big
// folder against the bare catalog scan of tavrel-cli and against the catalog
// alone in this process (warm and cold page cache), OPEN of a card until its first recording
// reports a time, the user-interface thread's cost of each time report while a 1080p recording
// plays, and the memory a big folder's catalog holds. Each figure is the
// median and range of several runs. Run it under xvfb-run (window_bench.sh
// does, and repeats the whole bench).
//
// usage: window_bench [--runs N] [--cold-runs N] [--samples FILE]
//   --samples appends every single measurement as "name value" lines.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "benchfolder.h"
#include "libvlcplayer.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "recordingcatalog.h"
#include "samplegen.h"

extern char** environ;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBenchFolderCount = 2000;
// Long enough for the paints and map calls that follow a step.
constexpr int kSettleMs = 200;
// Past the deferred start: whatever an earlier OPEN armed has started.
constexpr int kPastDeferredStartMs = 700;
constexpr int kFirstReportTimeoutMs = 15000;
// A cold OPEN of the big folder takes a second or two.
constexpr int kOpenTimeoutMs = 60000;
constexpr int kPlaybackMs = 10000;
// The 1080p recording outlasts the playback measured, so that no end of
// recording falls into it.
constexpr int kLongRecordingSeconds = 20;
constexpr char kCannotDrop[] =
    " (the page cache cannot be dropped: run as root with a writable "
    "/proc/sys/vm/drop_caches)";

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void RunEventsFor(int durationMs) {
    QEventLoop loop;
    QTimer::singleShot(durationMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds or the time is up; returns done().
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
    return done();
}

// Times every queued call delivered to the player: the engine's reports hop
// onto this thread as such calls, and the window's slots run inside them.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    void Watch(LibVlcPlayer& player) {
        m_player = &player;
        connect(&player, &LibVlcPlayer::timeChanged, this, [this] { m_timeReported = true; });
    }

    // Starts collecting afresh.
    void StartRecording() {
        m_reportMs.clear();
        m_otherMs.clear();
        m_recording = true;
    }
    void StopRecording() { m_recording = false; }

    // Calls that emitted timeChanged, and the player's other reports.
    const std::vector<double>& ReportMs() const { return m_reportMs; }
    const std::vector<double>& OtherMs() const { return m_otherMs; }

    // Paint events handled between these two, outermost ones only.
    void StartPaintTiming() {
        m_paintMs = 0;
        m_paints = 0;
        m_counterPaints = 0;
        m_timingPaints = true;
    }
    void StopPaintTiming() { m_timingPaints = false; }
    double PaintMs() const { return m_paintMs; }
    int Paints() const { return m_paints; }
    int CounterPaints() const { return m_counterPaints; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_timingPaints && event->type() == QEvent::Paint && !m_inPaint) {
            m_inPaint = true;
            const Clock::time_point start = Clock::now();
            const bool handled = QApplication::notify(receiver, event);
            m_paintMs += MsBetween(start, Clock::now());
            ++m_paints;
            if (receiver->objectName() == QStringLiteral("videoSurface")) {
                ++m_counterPaints;
            }
            m_inPaint = false;
            return handled;
        }
        if (!m_recording || receiver != m_player || event->type() != QEvent::MetaCall) {
            return QApplication::notify(receiver, event);
        }
        m_timeReported = false;
        const Clock::time_point start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = MsBetween(start, Clock::now());
        (m_timeReported ? m_reportMs : m_otherMs).push_back(ms);
        return handled;
    }

private:
    LibVlcPlayer* m_player = nullptr;
    bool m_recording = false;
    bool m_timeReported = false;
    std::vector<double> m_reportMs;
    std::vector<double> m_otherMs;
    bool m_timingPaints = false;
    bool m_inPaint = false;
    double m_paintMs = 0;
    int m_paints = 0;
    int m_counterPaints = 0;
};

struct Summary {
    double median = 0;
    double low = 0;
    double high = 0;
};

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

Summary Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// "median unit  (lowest .. highest, n runs)"
std::string Show(const std::vector<double>& values, const char* unit, int decimals = 1) {
    if (values.empty()) {
        return "not measured";
    }
    const Summary s = Summarise(values);
    char text[128];
    std::snprintf(text, sizeof text, "%8.*f %s  (%.*f .. %.*f, %zu runs)", decimals, s.median, unit,
                  decimals, s.low, decimals, s.high, values.size());
    return text;
}

// Every single measurement, for window_bench.sh to pool over processes.
class Samples {
public:
    void Add(const std::string& name, double value) { m_values[name].push_back(value); }
    const std::vector<double>& operator[](const std::string& name) { return m_values[name]; }

    void AppendTo(const std::string& path) const {
        std::ofstream out(path, std::ios::app);
        for (const auto& [name, values] : m_values) {
            for (double value : values) {
                out << name << ' ' << value << '\n';
            }
        }
    }

private:
    std::map<std::string, std::vector<double>> m_values;
};

// Empties the page cache so that the next read comes from the disk; false
// when this process may not (not root, or a read-only /proc/sys).
bool DropPageCache() {
    ::sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "3\n";
    control.flush();
    return control.good();
}

// Wall time of a measured step, the processor time it used, and what it
// read from the disk (not from the page cache).
struct Timed {
    double ms = 0;
    double cpuMs = 0;
    double readMb = 0;
    // Of the window only: painting done inside the step.
    double paintMs = 0;
    int paints = 0;
    // Of them, the scan counter's on the video surface.
    int counterPaints = 0;
};

// Of this thread alone: the engine's and the web view's threads are not
// OPEN's work.
double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ChildrenCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double ProcessReadMb() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "read_bytes:") {
            return static_cast<double>(value) / (1024.0 * 1024.0);
        }
    }
    return 0;
}

// Of the children waited for so far; Linux counts 512-byte blocks.
double ChildrenReadMb() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_inblock) * 512 / (1024.0 * 1024.0);
}

// Runs the command line scan as a child process with its output thrown away,
// timed from the spawn to the exit.
Timed TimeCliScan(const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = TAVREL_CLI;
    std::string command = "scan";
    std::string argument = folder.string();
    char* argv[] = {program.data(), command.data(), argument.data(), nullptr};
    const double readBefore = ChildrenReadMb();
    const double cpuBefore = ChildrenCpuMs();
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double ms = MsBetween(start, Clock::now());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " scan failed on " + argument);
    }
    return {ms, ChildrenCpuMs() - cpuBefore, ChildrenReadMb() - readBefore};
}

// Resident bytes of this process, all of them and the anonymous part, and
// the bytes malloc has handed out and not got back (resident pages are kept
// by malloc after a free and reused, so they can hide an allocation).
struct Resident {
    double totalMb = 0;
    double anonymousMb = 0;
    double heapInUseMb = 0;
};

Resident ResidentSize() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    long shared = 0;
    statm >> size >> resident >> shared;
    const double pageMb = static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    const struct mallinfo2 heap = ::mallinfo2();
    return {resident * pageMb, (resident - shared) * pageMb,
            static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0)};
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Written once into the build folder and kept: a folder is written under a
// scratch name and renamed, so an interrupted run leaves no half folder.
fs::path KeptFolder(const std::string& name, const std::function<void(const fs::path&)>& write) {
    const fs::path folder = fs::path(TAVREL_BENCH_DATA_DIR) / name;
    if (fs::exists(folder)) {
        return folder;
    }
    const fs::path scratch = folder.string() + ".partial";
    fs::remove_all(scratch);
    std::printf("writing %s ...\n", folder.c_str());
    std::fflush(stdout);
    write(scratch);
    fs::rename(scratch, folder);
    return folder;
}

// The folder scan_bench.sh times too: one-minute recordings at 30 frames a
// second with a tiny picture, so that 2,000 of them stay a few gigabytes.
fs::path BenchFolder() {
    return KeptFolder("bench-folder-" + std::to_string(kBenchFolderCount), [](const fs::path& out) {
        samplegen::BenchFolderOptions options;
        options.count = kBenchFolderCount;
        options.width = 64;
        options.height = 48;
        options.framesPerSecond = 30;
        samplegen::MakeBenchFolder(out, options);
    });
}

fs::path LongRecordingFolder() {
    return KeptFolder("window-bench-1080p", [](const fs::path& out) {
        samplegen::DriveSpec drive;
        drive.seconds = kLongRecordingSeconds;
        drive.width = 1920;
        drive.height = 1080;
        drive.framesPerSecond = 30;
        samplegen::WriteFile(
            out / "FILE0001.AVI",
            samplegen::BuildRecording(samplegen::MakeDrivingRecording(drive)).Serialize());
    });
}

struct Options {
    int runs = 7;
    int coldRuns = 7;
    std::string samplesPath;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 == argc) {
            throw std::invalid_argument(name + " needs a value");
        }
        const std::string value = argv[++i];
        if (name == "--runs") {
            options.runs = std::max(1, std::stoi(value));
        } else if (name == "--cold-runs") {
            options.coldRuns = std::max(0, std::stoi(value));
        } else if (name == "--samples") {
            options.samplesPath = value;
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    return options;
}

class Bench {
public:
    Bench(TimedApplication& application, MainWindow& window, const Options& options,
          bool canDropCache)
        : m_application(application),
          m_window(window),
          m_options(options),
          m_canDropCache(canDropCache) {
        QObject::connect(&window.Playback().Player(), &LibVlcPlayer::timeChanged, &application,
                         [this] {
                             if (m_awaitingReport) {
                                 m_firstReportAt = Clock::now();
                                 m_awaitingReport = false;
                             }
                         });
    }

    // Figure 4: memory held after OPEN of the big folder, over an empty one.
    void Memory(const fs::path& emptyFolder, const fs::path& bigFolder) {
        const auto open = [this](const fs::path& folder) {
            m_window.OpenFolder(QString::fromStdString(folder.string()));
            RunEventsUntil([this] { return !m_window.HasJobRunning(); }, kOpenTimeoutMs);
            RunEventsFor(300);
        };
        open(emptyFolder);
        const Resident before = ResidentSize();
        open(bigFolder);
        const Resident after = ResidentSize();
        m_samples.Add("memory_total_mb", after.totalMb - before.totalMb);
        m_samples.Add("memory_anonymous_mb", after.anonymousMb - before.anonymousMb);
        m_samples.Add("memory_heap_mb", after.heapInUseMb - before.heapInUseMb);
        m_residentAfterMb = after.totalMb;
    }

    // Figure 1: OPEN against the bare scan, one of each per run, taking
    // turns at going first so that none always meets the others' traces
    // (the disk is shared with whatever else the machine does).
    void OpenBigFolder(const fs::path& folder) {
        OpenAndTime(folder);
        TimeCliScan(folder);
        for (int run = 0; run < m_options.runs; ++run) {
            MeasureOpen("warm", folder, run);
        }
        m_groups = m_window.Catalog().Groups().size();
        m_files = m_window.Catalog().Files().size();
        if (!m_canDropCache) {
            return;
        }
        for (int run = 0; run < m_options.coldRuns; ++run) {
            MeasureOpen("cold", folder, run);
        }
    }

    // Figure 2: OPEN of the card until the first time report is handled.
    void FirstReport(const fs::path& card) {
        TimeToFirstReport(card, false);
        for (int run = 0; run < m_options.runs; ++run) {
            AddFirstReport("first_report_warm_ms", TimeToFirstReport(card, false));
        }
        if (!m_canDropCache) {
            return;
        }
        for (int run = 0; run < m_options.coldRuns; ++run) {
            AddFirstReport("first_report_cold_ms", TimeToFirstReport(card, true));
        }
    }

    // Figure 3: the queued calls to the player while the recording plays.
    void Playback(const fs::path& folder) {
        if (TimeToFirstReport(folder, false) < 0) {
            return;
        }
        const Clock::time_point start = Clock::now();
        m_application.StartRecording();
        RunEventsFor(kPlaybackMs);
        m_application.StopRecording();
        m_playedSeconds = MsBetween(start, Clock::now()) / 1000;
        m_playbackEndMs = m_window.Playback().Player().GetTime();
        m_window.Playback().Player().Stop();
        RunEventsFor(kSettleMs);
    }

    void Report(const fs::path& bigFolder, int messageBoxes) {
        std::printf("\n== 1. OPEN of %s (%zu recordings in %zu groups) ==\n", bigFolder.c_str(),
                    m_files, m_groups);
        for (const char* cache : {"warm", "cold"}) {
            const std::string prefix = std::string("open_") + cache;
            if (m_samples[prefix + "_window_ms"].empty()) {
                std::printf("%s cache: not measured%s\n", cache, m_canDropCache ? "" : kCannotDrop);
                continue;
            }
            std::printf("%s cache:\n", cache);
            std::printf("  window OpenFolder        %s\n",
                        Show(m_samples[prefix + "_window_ms"], "ms").c_str());
            std::printf("  tavrel-cli scan (peer)   %s\n",
                        Show(m_samples[prefix + "_cli_ms"], "ms").c_str());
            std::printf("  window - scan            %s   [goal: at most 250 ms]\n",
                        Show(m_samples[prefix + "_added_ms"], "ms").c_str());
            std::printf("  window / scan            %s\n",
                        Show(m_samples[prefix + "_ratio"], "x ", 2).c_str());
            std::printf("  catalog alone, in here   %s\n",
                        Show(m_samples[prefix + "_bare_ms"], "ms").c_str());
            std::printf("  window - catalog alone   %s\n",
                        Show(m_samples[prefix + "_added_to_bare_ms"], "ms").c_str());
            std::printf("  CPU: window's UI thread  %s\n",
                        Show(m_samples[prefix + "_window_cpu_ms"], "ms").c_str());
            std::printf("  window painting in it    %s\n",
                        Show(m_samples[prefix + "_window_paint_ms"], "ms").c_str());
            std::printf("  paint events in it       %s\n",
                        Show(m_samples[prefix + "_window_paints"], "  ", 0).c_str());
            std::printf("  scan counter paints      %s\n",
                        Show(m_samples[prefix + "_counter_paints_per_s"], "/s", 1).c_str());
            std::printf("  CPU: scan process        %s\n",
                        Show(m_samples[prefix + "_cli_cpu_ms"], "ms").c_str());
            std::printf("  CPU: catalog alone       %s\n",
                        Show(m_samples[prefix + "_bare_cpu_ms"], "ms").c_str());
            std::printf("  read from disk: window   %s\n",
                        Show(m_samples[prefix + "_window_read_mb"], "MB").c_str());
            std::printf("  read from disk: scan     %s\n",
                        Show(m_samples[prefix + "_cli_read_mb"], "MB").c_str());
            std::printf("  read from disk: alone    %s\n",
                        Show(m_samples[prefix + "_bare_read_mb"], "MB").c_str());
        }

        std::printf("\n== 2. OPEN of the sample card to the first time report handled ==\n");
        std::printf("  warm cache               %s   [goal: at most 900 ms]\n",
                    Show(m_samples["first_report_warm_ms"], "ms").c_str());
        std::printf("  cold cache               %s\n",
                    m_canDropCache ? Show(m_samples["first_report_cold_ms"], "ms").c_str()
                                   : (std::string("not measured") + kCannotDrop).c_str());

        std::printf("\n== 3. UI thread per time report, 1080p recording playing %.1f s ==\n",
                    m_playedSeconds);
        const std::vector<double>& reports = m_application.ReportMs();
        if (reports.empty()) {
            std::printf("  no time report was handled\n");
        } else {
            const Summary s = Summarise(reports);
            m_samples.Add("report_median_ms", s.median);
            m_samples.Add("report_p90_ms", Percentile(reports, 0.9));
            m_samples.Add("report_max_ms", s.high);
            std::printf("  time reports             %zu (%.1f a second), played to %lld ms\n",
                        reports.size(), reports.size() / m_playedSeconds,
                        static_cast<long long>(m_playbackEndMs));
            std::printf("  median                   %8.3f ms   [goal: at most 2 ms]\n", s.median);
            std::printf("  90th percentile          %8.3f ms\n", Percentile(reports, 0.9));
            std::printf("  max                      %8.3f ms\n", s.high);
            const std::vector<double>& others = m_application.OtherMs();
            if (!others.empty()) {
                std::printf("  other reports            %zu, max %.3f ms\n", others.size(),
                            Summarise(others).high);
            }
        }

        std::printf("\n== 4. Resident memory: big folder open minus an empty folder open ==\n");
        std::printf("  resident (statm)         %8.1f MB   [goal: at most 10 MB]\n",
                    m_samples["memory_total_mb"].front());
        std::printf("  of it anonymous          %8.1f MB   (resident minus shared)\n",
                    m_samples["memory_anonymous_mb"].front());
        std::printf("  malloc heap in use       %8.1f MB\n", m_samples["memory_heap_mb"].front());
        std::printf("  resident in all          %8.1f MB\n", m_residentAfterMb);
        std::printf("\nmessage boxes answered: %d\n", messageBoxes);
    }

    const Samples& AllSamples() const { return m_samples; }

private:
    Timed OpenAndTime(const fs::path& folder) {
        const double readBefore = ProcessReadMb();
        const double cpuBefore = ThreadCpuMs();
        m_application.StartPaintTiming();
        const Clock::time_point start = Clock::now();
        m_window.OpenFolder(QString::fromStdString(folder.string()));
        // The scan runs on a thread of its own; OPEN has ended when the
        // window has taken its result and filled the lists.
        if (!RunEventsUntil([this] { return !m_window.HasJobRunning(); }, kOpenTimeoutMs)) {
            throw std::runtime_error("OPEN did not end: " + folder.string());
        }
        // Item views lay their rows out when they next paint: the lists are
        // painted here so that the figure holds what filling them costs.
        for (const char* list : {"runList", "recordingList"}) {
            m_window.findChild<QWidget*>(QLatin1StringView(list))->repaint();
        }
        const Timed open{MsBetween(start, Clock::now()), ThreadCpuMs() - cpuBefore,
                         ProcessReadMb() - readBefore,   m_application.PaintMs(),
                         m_application.Paints(),         m_application.CounterPaints()};
        m_application.StopPaintTiming();
        if (m_window.Catalog().Files().size() != static_cast<std::size_t>(kBenchFolderCount)) {
            throw std::runtime_error("the window listed " +
                                     std::to_string(m_window.Catalog().Files().size()) +
                                     " recordings of " + folder.string());
        }
        // What the OPEN set going after it (the run's tracks and events read
        // on threads of their own, the deferred start) would otherwise run
        // into the next step and slow whichever peer comes next: a user
        // does not open the next card while the last one is still being read.
        if (!RunEventsUntil([this] { return !m_window.IsReadingInBackground(); }, kOpenTimeoutMs)) {
            throw std::runtime_error("the run's reads did not end: " + folder.string());
        }
        RunEventsFor(kPastDeferredStartMs);
        m_window.Playback().Player().Stop();
        RunEventsFor(kSettleMs);
        return open;
    }

    // The catalog alone, as the command line scan uses it, but inside this
    // process: what the window adds, apart from what a second process and
    // this process's own threads change.
    Timed FillBareCatalog(const fs::path& folder) {
        RecordingCatalog catalog;
        const double readBefore = ProcessReadMb();
        const double cpuBefore = ThreadCpuMs();
        const Clock::time_point start = Clock::now();
        catalog.FillFromFolder(folder.string());
        return {MsBetween(start, Clock::now()), ThreadCpuMs() - cpuBefore,
                ProcessReadMb() - readBefore};
    }

    // The window, the scan and the catalog alone, each run starting with the
    // next of them in turn.
    void MeasureOpen(const std::string& cache, const fs::path& folder, int run) {
        const bool cold = cache == "cold";
        Timed window;
        Timed scan;
        Timed bare;
        const std::function<void()> steps[] = {
            [&] { window = OpenAndTime(folder); },
            [&] { scan = TimeCliScan(folder); },
            [&] { bare = FillBareCatalog(folder); },
        };
        const int count = static_cast<int>(std::size(steps));
        for (int i = 0; i < count; ++i) {
            if (cold) {
                DropPageCache();
            }
            steps[(run + i) % count]();
        }
        const std::string prefix = "open_" + cache;
        m_samples.Add(prefix + "_window_ms", window.ms);
        m_samples.Add(prefix + "_cli_ms", scan.ms);
        m_samples.Add(prefix + "_bare_ms", bare.ms);
        m_samples.Add(prefix + "_added_ms", window.ms - scan.ms);
        m_samples.Add(prefix + "_added_to_bare_ms", window.ms - bare.ms);
        m_samples.Add(prefix + "_ratio", window.ms / scan.ms);
        m_samples.Add(prefix + "_window_cpu_ms", window.cpuMs);
        m_samples.Add(prefix + "_window_paint_ms", window.paintMs);
        m_samples.Add(prefix + "_window_paints", window.paints);
        m_samples.Add(prefix + "_counter_paints_per_s", window.counterPaints * 1000.0 / window.ms);
        m_samples.Add(prefix + "_cli_cpu_ms", scan.cpuMs);
        m_samples.Add(prefix + "_bare_cpu_ms", bare.cpuMs);
        m_samples.Add(prefix + "_window_read_mb", window.readMb);
        m_samples.Add(prefix + "_cli_read_mb", scan.readMb);
        m_samples.Add(prefix + "_bare_read_mb", bare.readMb);
    }

    // A run without a report is printed when it happens, and left out.
    void AddFirstReport(const std::string& name, double ms) {
        if (ms >= 0) {
            m_samples.Add(name, ms);
        }
    }

    // From OpenFolder to the first timeChanged handled after it; -1 on a
    // timeout. The player is stopped first, as the OPEN button does before
    // its folder dialog, so that no report of an earlier recording counts.
    double TimeToFirstReport(const fs::path& folder, bool cold) {
        RunEventsFor(kPastDeferredStartMs);
        m_window.Playback().Player().Stop();
        RunEventsFor(kSettleMs * 2);
        if (cold) {
            DropPageCache();
        }
        m_awaitingReport = true;
        const Clock::time_point start = Clock::now();
        m_window.OpenFolder(QString::fromStdString(folder.string()));
        if (!RunEventsUntil([this] { return !m_awaitingReport; }, kFirstReportTimeoutMs)) {
            m_awaitingReport = false;
            std::printf("no time report within %d ms after opening %s\n", kFirstReportTimeoutMs,
                        folder.c_str());
            return -1;
        }
        return MsBetween(start, m_firstReportAt);
    }

    TimedApplication& m_application;
    MainWindow& m_window;
    Options m_options;
    bool m_canDropCache;
    Samples m_samples;
    bool m_awaitingReport = false;
    Clock::time_point m_firstReportAt;
    std::size_t m_files = 0;
    std::size_t m_groups = 0;
    double m_residentAfterMb = 0;
    double m_playedSeconds = 0;
    std::int64_t m_playbackEndMs = 0;
};

// Writes or finds the data, then runs the figures in one window; the
// working directory is the scratch folder.
int RunInScratch(const Options& options, const fs::path& scratch, char* programName) {
    const fs::path bigFolder = BenchFolder();
    const fs::path longRecording = LongRecordingFolder();
    const fs::path card = scratch / "card";
    samplegen::MakeSampleFolder(card);

    // As the program starts (app/application.cpp), plus the web engine's
    // sandbox, which refuses to run as root.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    TimedApplication application(qtArgc, qtArgv);

    const bool canDropCache = DropPageCache();
    std::printf("load average at start: %s\n", LoadAverage().c_str());

    // A box would wait for a click that never comes.
    int messageBoxes = 0;
    ScopedMessageBoxAnswerer answerer([&messageBoxes](const MessageBoxRequest& request) {
        std::printf("message box: %s\n", request.text.toStdString().c_str());
        ++messageBoxes;
        return MessageBoxAnswer::Ok;
    });

    MainWindow window;
    if (!window.Playback().Player().IsLoaded()) {
        std::fprintf(stderr, "window_bench: %s could not be loaded\n", kEngineLibrary);
        return 1;
    }
    application.Watch(window.Playback().Player());
    Bench bench(application, window, options, canDropCache);
    window.show();
    // The map page loads in the background; let it finish first.
    RunEventsFor(2000);

    bench.Memory(scratch / "empty", bigFolder);
    bench.OpenBigFolder(bigFolder);
    bench.FirstReport(card);
    bench.Playback(longRecording);
    bench.Report(bigFolder, messageBoxes);
    if (!options.samplesPath.empty()) {
        bench.AllSamples().AppendTo(options.samplesPath);
    }
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return 0;
}

}  // namespace
}  // namespace tavrel

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    tavrel::Options options;
    try {
        options = tavrel::ParseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "window_bench: %s\nusage: window_bench [--runs N] [--cold-runs N] "
                     "[--samples FILE]\n",
                     e.what());
        return 2;
    }

    // The window writes its settings into the working directory.
    const fs::path scratch =
        fs::temp_directory_path() / ("tavrel-window-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "empty");
    fs::current_path(scratch);
    int status = 1;
    try {
        status = tavrel::RunInScratch(options, scratch, argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_bench: %s\n", e.what());
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(scratch);
    return status;
}
