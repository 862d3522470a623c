/*
 * End-to-end tests of the tavrel-cli executable at TAVREL_CLI. Each test writes synthetic
 * recordings into fresh folders and runs the tool through a shell with popen. It checks the exit
 * status (0 for success, 1 for failure, 2 for usage), the printed JSON, CSV or text, and the files
 * the tool writes or leaves alone. Some runs go through strace, run as nobody, use a preloaded
 * library (TAVREL_FAILING_CALLS) that makes chosen calls fail, or limit file size, to show
 * failures are reported and earlier outputs survive. Which evidence tests are built depends on
 * whether TAVREL_EVIDENCE_PROGRAM is defined.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "benchfolder.h"
#include "labelleddrive.h"
#include "testsupport.h"
#include "windowedfile.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct RunResult {
    // Stays -1 when the tool was killed by a signal rather than exiting.
    int status = -1;
    std::string out;
};

// `environment` holds assignments for the command's environment, or shell
// commands ending with ";"; with `withErrors` the standard error is read
// along with the output; `output` redirects the standard output instead.
RunResult RunCli(const std::string& arguments, const std::string& environment = {},
                 bool withErrors = false, const std::string& output = {}) {
    // The environment goes first, so assignments apply to the tool and statements ending in ";"
    // run before it. The error redirection comes before output, so with withErrors stderr is tied
    // to the pipe before stdout is redirected or closed.
    const std::string command = environment + " " + TAVREL_CLI + " " + arguments +
                                (withErrors ? " 2>&1" : " 2>/dev/null") + " " + output;
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads until fread returns 0, so the whole output is collected before pclose waits for the
    // shell.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // pclose gives a wait status. Only a normal exit yields a code, and anything else is -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const fs::path& path) {
    // Single quotes make the shell pass a path with spaces as one word.
    return "'" + path.string() + "'";
}

TEST(Cli, InfoPrintsOneObjectPerFile) {
    const fs::path folder = test::FreshFolder("cli-info");
    samplegen::RecordingRecipe recipe = test::ShortRecording(3, {2012, 5, 1, 10, 20, 30});
    recipe.gpsRateWord = 5;
    recipe.gsensorRateWord = 0x20A;
    recipe.gps.resize(15);
    recipe.gsensor.resize(30);
    test::WriteRecording(folder / "FILE0001.AVI", samplegen::BuildRecording(recipe));
    // Two bytes are no AVI. Its object must hold only the file and usable:false.
    samplegen::WriteFile(folder / "FILE0002.AVI", {'n', 'o'});

    const RunResult result =
        RunCli("info " + Quoted(folder / "FILE0001.AVI") + " " + Quoted(folder / "FILE0002.AVI"));
    ASSERT_EQ(result.status, 0);
    std::istringstream lines(result.out);
    std::string line;
    std::vector<json> objects;
    while (std::getline(lines, line)) {
        objects.push_back(json::parse(line));
    }
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["usable"], true);
    EXPECT_EQ(objects[0]["startTime"], test::UtcSeconds(2012, 5, 1, 10, 20, 30));
    // Three seconds of video give 3000 ms.
    EXPECT_EQ(objects[0]["lengthMs"], 3000);
    EXPECT_EQ(objects[0]["videoWidth"], 160);
    // 15 records of 32 bytes.
    EXPECT_EQ(objects[0]["gpsSize"], 15 * 32);
    EXPECT_EQ(objects[0]["gsensorRateWord"], 0x20A);
    for (const char* field : {"gpsOffset", "gsensorOffset", "gsensorSize", "videoHeight",
                              "lengthSeconds", "fileSize", "gpsRateWord"}) {
        EXPECT_TRUE(objects[0][field].is_number_integer()) << field;
    }
    // The unusable file's object carries nothing beyond its path and the flag.
    EXPECT_EQ(objects[1], (json{{"file", (folder / "FILE0002.AVI").string()}, {"usable", false}}));
}

TEST(Cli, ScanPrintsGroupsAndFiles) {
    const fs::path folder = test::FreshFolder("cli-scan");
    const samplegen::WallClock start{2012, 5, 1, 10, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // Two 60-second recordings, each starting a minute after the other, so they join into one
        // group of 120000 ms.
        test::WriteRecording(
            folder / "MOVIE" / ("FILE000" + std::to_string(i + 1) + ".AVI"),
            samplegen::BuildRecording(test::ShortRecording(60, start.Plus(60 * i))));
    }
    const RunResult result = RunCli("scan " + Quoted(folder));
    ASSERT_EQ(result.status, 0);
    const json scan = json::parse(result.out);
    EXPECT_EQ(scan["hasGps"], false);
    EXPECT_EQ(scan["scanned"], 2);
    ASSERT_EQ(scan["groups"].size(), 1u);
    EXPECT_EQ(scan["groups"][0]["count"], 2);
    EXPECT_EQ(scan["groups"][0]["totalLengthMs"], 120000);
    EXPECT_EQ(scan["groups"][0]["resolution"], "160x120");
    ASSERT_EQ(scan["files"].size(), 2u);
    EXPECT_EQ(scan["files"][1]["name"], "FILE0002.AVI");
    // Relative folders are reported with a trailing slash.
    EXPECT_EQ(scan["files"][1]["relativeFolder"], "MOVIE/");
    EXPECT_EQ(scan["files"][1]["indexInGroup"], 1);
}

TEST(Cli, ScanOfAFolderThatCannotBeListedFails) {
    // Root lists every folder whatever its mode: as root, the tool runs as
    // nobody. A test process without the means to change user stops here.
    std::string asNobody;
    // As root, permissions would not stop the listing, so the tool is run through setpriv as
    // nobody.
    if (::geteuid() == 0) {
        asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
        if (std::system((asNobody + " true 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "setpriv cannot run a command as nobody here";
        }
    }
    const fs::path card = test::FreshFolder("cli-unlistable");
    const samplegen::WallClock start{2012, 5, 1, 10, 0, 0};
    for (const char* name : {"FILE0001.AVI", "MOVIE/FILE0002.AVI", "OTHER/FILE0003.AVI"}) {
        test::WriteRecording(card / name,
                             samplegen::BuildRecording(test::ShortRecording(60, start.Plus(60))));
    }
    // The card and the scratch folder above it open to anybody.
    for (const fs::path& folder : {card.parent_path(), card}) {
        // nobody must be able to reach and read the card, since everything except the folder under
        // test stays open.
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    struct Case {
        fs::path unlistable;
        bool printed;
    };
    // Where the tool as nobody may write its GPX.
    const fs::path exports = card.parent_path() / "exports";
    fs::create_directories(exports);
    // A folder nobody can write into, so a GPX could be written if the tool chose to.
    fs::permissions(exports, fs::perms::all);
    const fs::path gpx = exports / "card.gpx";
    // An unlistable card prints nothing. An unlistable subfolder still lets the rest of the card
    // be printed, with the folder named in unreadableFolders.
    for (const Case& c : {Case{card, false}, Case{card / "MOVIE", true}}) {
        SCOPED_TRACE(c.unlistable);
        // Removes every permission from the folder under test for the three runs below.
        fs::permissions(c.unlistable, fs::perms::none);
        const RunResult out = RunCli("scan " + Quoted(card), asNobody);
        const RunResult all = RunCli("scan " + Quoted(card), asNobody, true);
        // A GPX of the card would miss the runs no one could see.
        const RunResult exported =
            RunCli("gpx " + Quoted(card) + " -o " + Quoted(gpx), asNobody, true);
        // Permissions are restored before any check, so the next case and the folder cleanup can
        // reach the folder again.
        fs::permissions(c.unlistable, fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
        // Exit status 1 even when the rest of the card was printed.
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(all.status, 1);
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.out.find("cannot list folder: " + c.unlistable.string() + "/"),
                  std::string::npos)
            << exported.out;
        // The export is refused as a whole rather than written without the hidden recordings.
        EXPECT_FALSE(fs::exists(gpx));
        EXPECT_NE(all.out.find("tavrel-cli: cannot list folder: " + c.unlistable.string() + "/\n"),
                  std::string::npos)
            << all.out;
        if (!c.printed) {
            EXPECT_EQ(out.out, "");
            continue;
        }
        // The rest of the card is read and printed all the same.
        const json scan = json::parse(out.out);
        EXPECT_EQ(scan["unreadableFolders"], json::array({(card / "MOVIE").string() + "/"}));
        ASSERT_EQ(scan["files"].size(), 2u);
        EXPECT_EQ(scan["files"][0]["name"], "FILE0001.AVI");
        EXPECT_EQ(scan["files"][1]["relativeFolder"], "OTHER/");
    }
    // With every folder readable again, the same scan and export succeed.
    const RunResult readable = RunCli("scan " + Quoted(card), asNobody);
    EXPECT_EQ(readable.status, 0);
    EXPECT_EQ(json::parse(readable.out)["unreadableFolders"], json::array());
    EXPECT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(gpx), asNobody).status, 0);
    EXPECT_TRUE(fs::exists(gpx));
}

// The system calls of one scan by the tool, every thread's, from strace's
// log: those on the recordings (by path or by a descriptor opened on one) by
// name, all the others (the folders' listings among them) by name, and how
// many named the system's zone file.
struct SystemCalls {
    // Counts per call name, for calls naming a recording path or using a descriptor opened on one.
    std::map<std::string, int> onRecordings;
    // Every other call, listings included, counted per name.
    std::map<std::string, int> others;
    // Calls whose line names /etc/localtime.
    int zoneFileCalls = 0;
};

std::optional<SystemCalls> TraceScan(const fs::path& folder) {
    // The log goes next to the folder, not inside it, so the scan never lists it and its path
    // never matches folder + "/".
    const fs::path log = folder.parent_path() / (folder.filename().string() + ".strace");
    // Without TZ the zone comes from the system's zone file. The leak check
    // of a sanitizer build does not run under a tracer.
    const std::string command =
        "env -u TZ ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o " +
        Quoted(log) + " " + TAVREL_CLI + " scan " + Quoted(folder) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // A failed run (strace missing or not permitted) gives nullopt, and the caller skips the
        // test.
        return std::nullopt;
    }
    // "PID name(arguments) = result", or "PID name(arguments <unfinished ...>"
    // and later "PID <... name resumed>...) = result" for one call.
    const std::regex call(R"(^(\d+)\s+(\w+)\((\d*))");
    // A resumed openat with its result, which is the descriptor an earlier unfinished line did not
    // show.
    const std::regex resumed(R"(^(\d+)\s+<\.\.\. openat resumed>.*= (\d+))");
    const std::regex result(R"(= (\d+)$)");
    SystemCalls calls;
    std::set<std::string> recordingDescriptors;
    std::set<std::string> openingRecording;  // threads in an unfinished open of one
    std::ifstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        // Resumed lines are handled first. Only a thread that had an unfinished open of a
        // recording turns the result into a recording descriptor.
        if (std::regex_search(line, match, resumed)) {
            if (openingRecording.erase(match[1]) != 0) {
                recordingDescriptors.insert(match[2]);
            }
            continue;
        }
        if (!std::regex_search(line, match, call)) {
            continue;
        }
        const std::string thread = match[1];
        const std::string name = match[2];
        const std::string descriptor = match[3];
        // Counted on any line naming the zone file, whatever else the line is classified as.
        if (line.find("/etc/localtime") != std::string::npos) {
            ++calls.zoneFileCalls;
        }
        // Opens with O_DIRECTORY are folder listings and go to others even when they name a path
        // under the folder.
        const bool listing = line.find("O_DIRECTORY") != std::string::npos;
        if (line.find(folder.string() + "/") != std::string::npos && !listing) {
            ++calls.onRecordings[name];
            std::smatch opened;
            // The result is on the same line only when the call finished there. Otherwise the
            // thread is remembered until its resumed line.
            if (name == "openat" && std::regex_search(line, opened, result)) {
                recordingDescriptors.insert(opened[1]);
            } else if (name == "openat") {
                openingRecording.insert(thread);
            }
        } else if (!descriptor.empty() && recordingDescriptors.count(descriptor) != 0) {
            ++calls.onRecordings[name];
            // Forgetting the descriptor on close keeps a later, unrelated open that reuses the
            // number from being counted as a recording call.
            if (name == "close") {
                recordingDescriptors.erase(descriptor);
            }
        } else {
            ++calls.others[name];
        }
    }
    return calls;
}

TEST(Cli, ScanMakesAtMostSixSystemCallsPerRecording) {
    // Scans of 40 and of 240 camera recordings: every call on a recording is
    // counted, and what else the scan does must not grow with the card,
    // beyond the reading threads handing files over now and then.
    samplegen::BenchFolderOptions options;
    options.width = 32;
    options.height = 24;
    // At 32x24 and 3 fps, a 60-second movi list is longer than the start read.
    options.framesPerSecond = 3;  // a movi list longer than the start read
    const int counts[2] = {40, 240};
    std::optional<SystemCalls> traced[2];
    for (int i = 0; i < 2; ++i) {
        options.count = counts[i];
        const fs::path folder = test::FreshFolder("cli-syscalls-" + std::to_string(counts[i]));
        const std::vector<fs::path> files = samplegen::MakeBenchFolder(folder, options);
        // Makes sure the recordings are big enough that reading beyond the start read would show
        // up as extra reads.
        ASSERT_GT(fs::file_size(files[0]), 2 * WindowedFile::kStartReadSize);
        traced[i] = TraceScan(folder);
        if (!traced[i]) {
            // GTEST_SKIP returns from the test body, so neither traced entry is used when either
            // trace failed.
            GTEST_SKIP() << "strace cannot trace the tool here";
        }
    }
    const auto onEach = [&](std::initializer_list<const char*> names) {
        int calls = 0;
        for (const char* name : names) {
            calls += traced[1]->onRecordings[name];
        }
        // The average per recording over the 240-recording scan.
        return calls / static_cast<double>(counts[1]);
    };
    // Open, one status call, at most three reads (the headers, the index's
    // chunk header, the telemetry), close.
    EXPECT_EQ(onEach({"open", "openat"}), 1.0);
    EXPECT_EQ(onEach({"stat", "lstat", "fstat", "newfstatat", "statx"}), 1.0);
    EXPECT_LE(onEach({"read", "pread64", "readv", "preadv"}), 3.0);
    EXPECT_EQ(onEach({"close"}), 1.0);
    int onRecordings = 0;
    for (const auto& [name, calls] : traced[1]->onRecordings) {
        onRecordings += calls;
    }
    // Open, stat, three reads and close give six. Any other call on a recording has to fit in that
    // budget.
    EXPECT_LE(onRecordings, 6 * counts[1]);

    // Nothing else on files grows with the card (a status call by name or in
    // the listing's folder would), and the reading threads hand files over
    // in runs. Starting threads and taking memory is left out: how many
    // threads a scan starts depends on how fast they take the files.
    const std::set<std::string> onFiles = {
        "open",   "openat",    "stat",     "lstat",      "fstat",      "newfstatat", "statx",
        "access", "faccessat", "readlink", "readlinkat", "read",       "pread64",    "readv",
        "preadv", "lseek",     "fcntl",    "close",      "getdents64", "fadvise64"};
    // 200 recordings separate the two scans.
    const double added = counts[1] - counts[0];
    for (const auto& [name, calls] : traced[1]->others) {
        // Growth per added recording. For example, a call made 10 more times in the larger scan
        // grows by 10 / 200 = 0.05, which is within the 0.1 allowed for file calls.
        const double growth = (calls - traced[0]->others[name]) / added;
        if (name == "futex") {
            // A wake costs the walk a call or two and each woken thread up to
            // three more under contention, for a run of files per thread; how
            // often the threads run dry depends on the machine's load. Handing
            // over file by file costs at least a wait and a wake for each.
            EXPECT_LT(growth, 1.0) << "handing files over";
        } else if (onFiles.count(name) != 0) {
            EXPECT_LT(growth, 0.1) << name;
        }
    }
    // The zone file is read once a scan, not once a recording.
    EXPECT_EQ(traced[1]->zoneFileCalls, traced[0]->zoneFileCalls);
    EXPECT_LE(traced[1]->zoneFileCalls, 3);
}

// A run of two recordings in MOVIE/ with one usable fix, one without a fix
// and one beyond the coordinate range each, at two records a second.
fs::path TrackCard() {
    const fs::path folder = test::FreshFolder("cli-track");
    const samplegen::WallClock start{2012, 5, 1, 10, 20, 30};
    for (int i = 0; i < 2; ++i) {
        // Recording i starts 60 s after the first, so FILE0002 starts at 10:21:30.
        samplegen::RecordingRecipe recipe = test::ShortRecording(60, start.Plus(60 * i));
        // Two records a second: the three fixes lie at 0, 500 and 1000 ms.
        recipe.gpsRateWord = 2;
        recipe.gps.resize(3);
        recipe.gps[0].latitudeRaw = 2503.5;
        recipe.gps[0].longitudeRaw = 12130.25;
        recipe.gps[0].altitude = 35;
        recipe.gps[0].speedKmh = 36;
        recipe.gps[0].headingHalf = 45;
        recipe.gps[1] = recipe.gps[0];
        // Status 0 marks the second fix as no fix.
        recipe.gps[1].status = 0;
        recipe.gps[2] = recipe.gps[0];
        // The third fix lies beyond the coordinate range. Raw 20000 reads as 200 degrees.
        recipe.gps[2].latitudeRaw = 20000;
        recipe.gps[2].status = 1;
        recipe.gsensorRateWord = 0x20A;
        // One G-sensor sample. The track CSV shows it as 1, -2 and 0 g, which is 64 raw units a g.
        recipe.gsensor = {{64, -128, 0}};
        test::WriteRecording(folder / "MOVIE" / ("FILE000" + std::to_string(i + 1) + ".AVI"),
                             samplegen::BuildRecording(recipe));
    }
    return folder;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search restarts one character after each hit, so overlapping occurrences are counted
    // too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Cli, KmlWritesWhatTheViewerWould) {
    const fs::path card = TrackCard();
    const fs::path out = card / "out";
    const RunResult result = RunCli("kml " + Quoted(card / "MOVIE" / "FILE0002.AVI") + " --root " +
                                    Quoted(card) + " --folder " + Quoted(out));
    ASSERT_EQ(result.status, 0);
    // The KML file name comes from the recording's name and its start time of 10:21:30.
    const fs::path written = out / "FILE0002_2012_05_01_10-21-30.KML";
    EXPECT_EQ(result.out, written.string() + "\n");
    std::ifstream in(written);
    const std::string kml((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(kml.find("GPS Path of Car DV \"MOVIE//FILE0002.AVI\" 2012/05/01 10:21:30"),
              std::string::npos);
    // Only the first fix reaches the coordinates. The blank line right after it shows the unusable
    // fix and the out-of-range fix were left out.
    EXPECT_NE(kml.find("<coordinates>\n121.504167,25.058333,35\n\n"), std::string::npos);

    // Without --root the file's own folder is the opened one.
    EXPECT_EQ(RunCli("kml " + Quoted(card / "MOVIE" / "FILE0001.AVI") + " --folder " + Quoted(out))
                  .status,
              0);
    // A missing recording is a failure (1). Leaving out --folder is a usage error (2).
    EXPECT_EQ(RunCli("kml " + Quoted(card / "nothing.AVI") + " --folder " + Quoted(out)).status, 1);
    EXPECT_EQ(RunCli("kml " + Quoted(card / "MOVIE" / "FILE0001.AVI")).status, 2);
}

TEST(Cli, GpxHasATrackPerRunAndASegmentPerRecording) {
    const fs::path card = TrackCard();
    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(card / "all.gpx")).status, 0);
    std::ifstream in(card / "all.gpx");
    const std::string gpx((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(Count(gpx, "<trk>"), 1);
    EXPECT_EQ(Count(gpx, "<trkseg>"), 2);
    // Exactly one point per recording: the usable first fix of each.
    EXPECT_EQ(Count(gpx, "<trkpt lat=\"25.058333\" lon=\"121.504167\">"), 2);
    EXPECT_EQ(Count(gpx, "<trkpt"), 2);
    EXPECT_NE(gpx.find("<time>2012-05-01T10:21:30.000Z</time>"), std::string::npos);
    // 36 km/h is 10.00 m/s, and headingHalf 45 is written as a course of 90 degrees.
    EXPECT_NE(gpx.find("<gpxtpx:speed>10.00</gpxtpx:speed><gpxtpx:course>90</gpxtpx:course>"),
              std::string::npos);
}

TEST(Cli, KmlAndGpxFailWhenARecordingCannotBeReadAfterTheScan) {
    const fs::path card = TrackCard();
    const fs::path out = card / "out";
    // The sanitizers' runtime would refuse a library loaded ahead of it.
    const std::string failing =
        std::string("LD_PRELOAD=") + TAVREL_FAILING_CALLS +
        " TAVREL_FAIL_REOPEN=/MOVIE/FILE0002.AVI"
        " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0";

    const RunResult kml = RunCli("kml " + Quoted(card / "MOVIE" / "FILE0002.AVI") + " --root " +
                                     Quoted(card) + " --folder " + Quoted(out),
                                 failing, true);
    EXPECT_EQ(kml.status, 1);
    EXPECT_NE(kml.out.find("tavrel-cli: cannot read"), std::string::npos) << kml.out;
    // The output folder may exist but holds no partial KML.
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));

    const RunResult gpx =
        RunCli("gpx " + Quoted(card) + " -o " + Quoted(card / "all.gpx"), failing, true);
    EXPECT_EQ(gpx.status, 1);
    EXPECT_NE(gpx.out.find("tavrel-cli: cannot read"), std::string::npos) << gpx.out;
    // The GPX is not written when one recording of the card cannot be read.
    EXPECT_FALSE(fs::exists(card / "all.gpx"));

    // A recording without GPS data is read all the same: an empty track.
    const fs::path plain = test::FreshFolder("cli-plain");
    test::WriteRecording(plain / "FILE0001.AVI", samplegen::BuildRecording(test::ShortRecording(
                                                     3, {2012, 5, 1, 10, 0, 0})));
    EXPECT_EQ(RunCli("kml " + Quoted(plain / "FILE0001.AVI") + " --folder " + Quoted(plain / "out"))
                  .status,
              0);
    ASSERT_EQ(RunCli("gpx " + Quoted(plain) + " -o " + Quoted(plain / "all.gpx")).status, 0);
    std::ifstream in(plain / "all.gpx");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The plain recording still gets its segment, with no points in it.
    EXPECT_EQ(Count(text, "<trkseg>"), 1);
    EXPECT_EQ(Count(text, "<trkpt"), 0);
}

std::string ReadText(const fs::path& path) {
    // Binary mode, so recordings compare byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(Cli, GpxThatCannotBeWrittenLeavesTheEarlierExport) {
    const fs::path card = TrackCard();
    const fs::path out = card / "out";
    fs::create_directories(out);
    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(out / "all.gpx")).status, 0);
    const std::string earlier = ReadText(out / "all.gpx");
    // A full card without a file system to fill: writes beyond 512 bytes fail.
    const RunResult full = RunCli("gpx " + Quoted(card) + " -o " + Quoted(out / "all.gpx"),
                                  "trap '' XFSZ; ulimit -f 1;", true);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.out.find("tavrel-cli: cannot write"), std::string::npos) << full.out;
    // The export that failed leaves the earlier one untouched.
    EXPECT_EQ(ReadText(out / "all.gpx"), earlier);
    // Only the earlier export remains in the folder: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 1);
}

TEST(Cli, GpxWritesOverNothingButAnEarlierExport) {
    const fs::path card = TrackCard();
    const fs::path recording = card / "MOVIE" / "FILE0001.AVI";
    const fs::path readOnly = card / "MOVIE" / "FILE0002.AVI";
    // A read-only recording. The tool must refuse to write over it, not merely fail to.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    const fs::path notes = card / "notes.gpx";
    std::ofstream(notes) << "<?xml version=\"1.0\"?>\n<gpx creator=\"someone else\"/>\n";
    const fs::path unlisted = card / "MOVIE" / "FILE0003.AVI";
    samplegen::WriteFile(unlisted, {'n', 'o'});
    // A recording, a read-only recording, a GPX the tool did not write, a non-AVI file on the
    // card, and a folder: each refused with "will not write over".
    for (const fs::path& target : {recording, readOnly, notes, unlisted, card / "MOVIE"}) {
        const std::string before = fs::is_regular_file(target) ? ReadText(target) : "";
        const RunResult result = RunCli("gpx " + Quoted(card) + " -o " + Quoted(target), {}, true);
        EXPECT_EQ(result.status, 1) << target;
        EXPECT_NE(result.out.find("tavrel-cli: will not write over"), std::string::npos)
            << result.out;
        // Compared rather than printed: a recording is binary.
        if (fs::is_regular_file(target)) {
            EXPECT_TRUE(ReadText(target) == before) << target;
        }
    }
    EXPECT_TRUE(fs::is_directory(card / "MOVIE"));
    // Nor by another spelling of the same recording.
    EXPECT_EQ(RunCli("gpx " + Quoted(card / "MOVIE" / ".." / "MOVIE") + " -o " +
                     Quoted(card / "MOVIE" / "." / "FILE0001.AVI"))
                  .status,
              1);

    const fs::path gpx = card / "all.gpx";
    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(gpx)).status, 0);
    // Cut to 80 bytes, the export's start still identifies it as the tool's own, so it may be
    // written over.
    fs::resize_file(gpx, 80);  // cut off, yet recognisably ours
    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(gpx)).status, 0);
    // Both recordings' segments are in the new export.
    EXPECT_EQ(Count(ReadText(gpx), "<trkseg>"), 2);
}

TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
    const fs::path card = TrackCard();
    const std::string file = Quoted(card / "MOVIE" / "FILE0001.AVI");
    for (const std::string& arguments :
         {"info " + file, "scan " + Quoted(card), "track " + file, "track --gsensor " + file,
          "stats " + Quoted(card), "stats " + file}) {
        // /dev/full fails writes with no space left, and ">&-" closes stdout so writes fail with a
        // bad descriptor. Both must give status 1 and the one message on stderr.
        for (const char* output : {">/dev/full", ">&-"}) {
            const RunResult result = RunCli(arguments, {}, true, output);
            EXPECT_EQ(result.status, 1) << arguments << ' ' << output;
            EXPECT_EQ(result.out, "tavrel-cli: cannot write the output\n")
                << arguments << ' ' << output;
        }
    }
}

TEST(Cli, TrackPrintsFixesOrSamplesAsCsv) {
    const fs::path card = TrackCard();
    const std::string file = Quoted(card / "MOVIE" / "FILE0001.AVI");
    const RunResult fixes = RunCli("track " + file);
    ASSERT_EQ(fixes.status, 0);
    // Only the first fix is printed: the no-fix and out-of-range fixes are left out.
    EXPECT_EQ(fixes.out,
              "time_ms,latitude,longitude,altitude,speed_kmh,heading_degrees\n"
              "0,25.058333,121.504167,35,36,90\n");
    const RunResult samples = RunCli("track --gsensor " + file);
    ASSERT_EQ(samples.status, 0);
    // 64, -128 and 0 raw give 1, -2 and 0 g with four decimals.
    EXPECT_EQ(samples.out, "time_ms,x_g,y_g,z_g\n0,1.0000,-2.0000,0.0000\n");
    // A missing file is a failure (1).
    EXPECT_EQ(RunCli("track " + Quoted(card / "none.AVI")).status, 1);
}

// Positions below the 200 bound that no place has: GPX 1.1 and the CSV
// readers behind it take latitudes within 90 and longitudes within 180
// degrees, while the KML file keeps writing what the viewer writes.
TEST(Cli, FixesOffTheGlobeStayOutOfGpxAndCsv) {
    const fs::path card = test::FreshFolder("cli-globe");
    samplegen::RecordingRecipe recipe = test::ShortRecording(10, {2012, 5, 1, 10, 20, 30});
    // One record a second, so the CSV rows fall at 0, 1000 and 2000 ms.
    recipe.gpsRateWord = 1;
    const auto fix = [](double latitudeRaw, double longitudeRaw) {
        samplegen::GpsFix f;
        f.latitudeRaw = latitudeRaw;
        f.longitudeRaw = longitudeRaw;
        return f;
    };
    recipe.gps = {
        fix(9000, 18000),          // the edges of the globe: kept
        fix(-9000, -18000),        //
        fix(2503.5, 17959.99998),  // 179.9999997: 180 once rounded
        fix(9500, 12130.25),       // off the globe: left out of GPX and CSV
        fix(-9500, 12130.25),      //
        fix(2503.5, 18500),        //
        fix(2503.5, -19000),       //
        fix(-50000, 12130.25),     // far south, yet below the 200 bound
        fix(2503.5, 19990),        // 200.5 degrees: left out everywhere
    };
    test::WriteRecording(card / "FILE0001.AVI", samplegen::BuildRecording(recipe));
    const std::string file = Quoted(card / "FILE0001.AVI");

    const RunResult csv = RunCli("track " + file);
    ASSERT_EQ(csv.status, 0);
    // Only the three fixes on the globe remain.
    EXPECT_EQ(csv.out,
              "time_ms,latitude,longitude,altitude,speed_kmh,heading_degrees\n"
              "0,90.000000,180.000000,0,0,0\n"
              "1000,-90.000000,-180.000000,0,0,0\n"
              "2000,25.058333,180.000000,0,0,0\n");

    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(card / "all.gpx")).status, 0);
    const std::string gpx = ReadText(card / "all.gpx");
    EXPECT_EQ(Count(gpx, "<trkpt"), 3);
    // GPX writes a longitude of 180 as -180, so all three kept points show -180.000000.
    EXPECT_EQ(Count(gpx, "<trkpt lat=\"90.000000\" lon=\"-180.000000\">"), 1);
    EXPECT_EQ(Count(gpx, "<trkpt lat=\"-90.000000\" lon=\"-180.000000\">"), 1);
    EXPECT_EQ(Count(gpx, "<trkpt lat=\"25.058333\" lon=\"-180.000000\">"), 1);

    ASSERT_EQ(RunCli("kml " + file + " --folder " + Quoted(card / "out")).status, 0);
    const std::string kml = ReadText(card / "out" / "FILE0001_2012_05_01_10-20-30.KML");
    // The KML keeps every fix below the 200 bound, off the globe or not, and drops only the
    // 200.5-degree one.
    EXPECT_NE(kml.find("<coordinates>\n"
                       "180.000000,90.000000,0\n"
                       "-180.000000,-90.000000,0\n"
                       "180.000000,25.058333,0\n"
                       "121.504167,95.000000,0\n"
                       "121.504167,-95.000000,0\n"
                       "185.000000,25.058333,0\n"
                       "-190.000000,25.058333,0\n"
                       "121.504167,-500.000000,0\n"
                       "\n"),
              std::string::npos)
        << kml;

    const RunResult help = RunCli("--help");
    EXPECT_EQ(help.status, 0);
    // The help text states which subcommands leave out fixes off the globe.
    EXPECT_NE(help.out.find("gpx and track leave out fixes that lie off the globe"),
              std::string::npos);
}

TEST(Cli, ExitStatusTellsUsageAndMissingFolderApart) {
    // Missing commands, arguments or options, or extra ones, are usage errors (2).
    EXPECT_EQ(RunCli("").status, 2);
    EXPECT_EQ(RunCli("info").status, 2);
    EXPECT_EQ(RunCli("scan").status, 2);
    EXPECT_EQ(RunCli("frobnicate x").status, 2);
    EXPECT_EQ(RunCli("gpx folder").status, 2);
    EXPECT_EQ(RunCli("track a b").status, 2);
    EXPECT_EQ(RunCli("track --unknown a").status, 2);
    EXPECT_EQ(RunCli("join").status, 2);
    EXPECT_EQ(RunCli("cut").status, 2);
    // A folder that does not exist is a failure (1), not a usage error.
    EXPECT_EQ(RunCli("scan " + Quoted(test::FreshFolder("cli-missing") / "none")).status, 1);
}

// Two runs: FILE0001 and MOVIE/FILE0002 in run 0, FILE0003 an hour later.
fs::path BackupCard(const std::string& name) {
    const fs::path folder = test::FreshFolder(name);
    const samplegen::WallClock start{2012, 5, 1, 10, 0, 0};
    const char* names[] = {"FILE0001.AVI", "MOVIE/FILE0002.AVI", "FILE0003.AVI"};
    // Seconds after 10:00:00. FILE0003 starts an hour later, apart from the first two, and forms
    // run 1.
    const int offsets[] = {0, 60, 3600};
    for (int i = 0; i < 3; ++i) {
        test::WriteRecording(folder / names[i], samplegen::BuildRecording(test::ShortRecording(
                                                    60, start.Plus(offsets[i]))));
    }
    return folder;
}

// The backup's files as a listing of relative paths, the records left out.
std::set<std::string> CopiedFiles(const fs::path& destination) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
        const std::string name = entry.path().filename().string();
        // The manifest and the backup info are left out, so only copied recordings are compared.
        if (entry.is_regular_file() && name != "manifest-sha256.txt" && name != "backup-info.txt") {
            files.insert(entry.path().lexically_relative(destination).string());
        }
    }
    return files;
}

TEST(Cli, BackupVerifiesEachCopyAndVerifyNamesWhatChanged) {
    const fs::path card = BackupCard("cli-backup");
    const fs::path destination = test::FreshFolder("cli-backup-dest") / "new";
    // Run 0 holds FILE0001 and MOVIE/FILE0002, but not FILE0003.
    const RunResult backup =
        RunCli("backup " + Quoted(card) + " --to " + Quoted(destination) + " --run 0", "", true);
    ASSERT_EQ(backup.status, 0) << backup.out;
    // Progress and the summary are read from stderr, since withErrors is set.
    EXPECT_EQ(backup.out,
              "tavrel-cli: [1/2] FILE0001.AVI: verified\n"
              "tavrel-cli: [2/2] MOVIE/FILE0002.AVI: verified\n"
              "tavrel-cli: 2 of 2 recordings copied and verified into " +
                  destination.string() + "\n");
    EXPECT_EQ(CopiedFiles(destination),
              (std::set<std::string>{"FILE0001.AVI", "MOVIE/FILE0002.AVI"}));
    EXPECT_EQ(RunCli("verify " + Quoted(destination)).status, 0);

    // All runs: the copies already there are not written over, so not all of
    // this backup verified; the manifest lists all three.
    const RunResult again =
        RunCli("backup " + Quoted(card) + " --to " + Quoted(destination), "", true);
    // Copies already there are not written over and are reported as not copied, which makes the
    // backup's status 1.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("[3/3] FILE0003.AVI: verified"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("[1/3] FILE0001.AVI: not copied"), std::string::npos) << again.out;
    EXPECT_EQ(RunCli("verify " + Quoted(destination)).status, 0);

    // One byte flipped, one copy gone, one file nobody listed.
    const fs::path flipped = destination / "MOVIE" / "FILE0002.AVI";
    // The copies are written read-only, so write permission is added before changing one.
    fs::permissions(flipped, fs::perms::owner_write, fs::perm_options::add);
    // Overwrites the byte at offset 1000 with 0x7F.
    std::fstream(flipped, std::ios::in | std::ios::out | std::ios::binary).seekp(1000) << '\x7f';
    fs::remove(destination / "FILE0003.AVI");
    samplegen::WriteFile(destination / "notes.txt", {'n'});
    const RunResult verify = RunCli("verify " + Quoted(destination));
    EXPECT_EQ(verify.status, 1);
    // Missing, changed and unlisted files are reported in that order.
    EXPECT_EQ(verify.out,
              "missing: FILE0003.AVI\nchanged: MOVIE/FILE0002.AVI\nnot listed: notes.txt\n");
}

TEST(Cli, BackupAndVerifyStopAtADamagedManifest) {
    const fs::path card = BackupCard("cli-damaged");
    const fs::path destination = test::FreshFolder("cli-damaged-dest");
    // A valid line of 64 zeros, then a second line that is not a hash line.
    const std::string damaged = std::string(64, '0') + "  FILE0001.AVI\nhand-written note\n";
    samplegen::WriteFile(destination / "manifest-sha256.txt",
                         std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
    const RunResult backup =
        RunCli("backup " + Quoted(card) + " --to " + Quoted(destination), "", true);
    EXPECT_EQ(backup.status, 1);
    EXPECT_NE(backup.out.find("damaged"), std::string::npos) << backup.out;
    // A damaged manifest stops the backup before any copy is made.
    EXPECT_TRUE(CopiedFiles(destination).empty());
    const RunResult verify = RunCli("verify " + Quoted(destination));
    EXPECT_EQ(verify.status, 1);
    // The damaged line is named, and the valid first line still makes FILE0001 count as missing.
    EXPECT_EQ(verify.out, "damaged: manifest-sha256.txt line 2\nmissing: FILE0001.AVI\n");
    // The damaged manifest is left as it was.
    EXPECT_EQ(test::ReadFileBytes(destination / "manifest-sha256.txt"), damaged);
}

TEST(Cli, BackupAndVerifyUsage) {
    const fs::path card = BackupCard("cli-backup-usage");
    for (const char* arguments :
         {"backup", "backup CARD", "backup --to DEST", "backup CARD --to",
          "backup CARD --to DEST --run", "backup CARD --to DEST --run x", "verify", "verify A B"}) {
        std::string line = arguments;
        line = std::regex_replace(line, std::regex("CARD"), Quoted(card));
        line = std::regex_replace(line, std::regex("DEST"), Quoted(card / "dest"));
        EXPECT_EQ(RunCli(line).status, 2) << line;
    }
    EXPECT_EQ(
        RunCli("backup " + Quoted(card) + " --to " + Quoted(card / "dest") + " --run 7").status, 1);
    EXPECT_EQ(RunCli("verify " + Quoted(card)).status, 1);  // no manifest
}

// Flushes that fail, as a failing disk's do: the copy or export is reported
// as failed and what was there before stays as it was.
TEST(Cli, FlushesThatFailAreFailures) {
    const fs::path card = BackupCard("cli-fsync");
    const fs::path destination = test::FreshFolder("cli-fsync-dest");
    // Run 1 alone: FILE0003 is copied, and the manifest and GPX give the state every failing case
    // must leave unchanged.
    ASSERT_EQ(RunCli("backup " + Quoted(card) + " --to " + Quoted(destination) + " --run 1").status,
              0);
    ASSERT_EQ(RunCli("gpx " + Quoted(card) + " -o " + Quoted(destination / "all.gpx")).status, 0);
    const std::string manifest = test::ReadFileBytes(destination / "manifest-sha256.txt");
    const std::string gpx = test::ReadFileBytes(destination / "all.gpx");
    const std::string failing = std::string("LD_PRELOAD=") + TAVREL_FAILING_CALLS +
                                " TAVREL_FAIL_FSYNC=" + destination.string() +
                                " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                "verify_asan_link_order=0";
    const struct {
        const char* what;
        std::string command;
        const char* kind;
    } kCases[] = {
        {"a copy's flush", "backup " + Quoted(card) + " --to " + Quoted(destination), "file"},
        {"its folder's flush", "backup " + Quoted(card) + " --to " + Quoted(destination), "folder"},
        {"an export's flush", "gpx " + Quoted(card) + " -o " + Quoted(destination / "all.gpx"),
         "file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const RunResult result =
            RunCli(c.command, failing + " TAVREL_FAIL_FSYNC_OF=" + c.kind, true);
        EXPECT_EQ(result.status, 1) << result.out;
        // No new copies appear and the earlier files keep their contents.
        EXPECT_EQ(CopiedFiles(destination), (std::set<std::string>{"FILE0003.AVI", "all.gpx"}));
        EXPECT_EQ(test::ReadFileBytes(destination / "manifest-sha256.txt"), manifest);
        EXPECT_EQ(test::ReadFileBytes(destination / "all.gpx"), gpx);
        for (const auto& entry : fs::recursive_directory_iterator(destination)) {
            // Nothing whose name starts with a dot is left over.
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    }
}

// A card whose folder listing breaks off part way is reported as one that
// cannot be listed, never taken for a folder with fewer recordings.
TEST(Cli, AListingThatBreaksOffPartWayIsAFailure) {
    const fs::path card = BackupCard("cli-listing");
    // Five more recordings in MOVIE/, so the listing has entries left when it breaks off.
    for (int i = 4; i <= 8; ++i) {
        test::WriteRecording(
            card / "MOVIE" / ("FILE000" + std::to_string(i) + ".AVI"),
            samplegen::BuildRecording(test::ShortRecording(3, {2012, 5, 2, 10, i, 0})));
    }
    const std::string failing = std::string("LD_PRELOAD=") + TAVREL_FAILING_CALLS +
                                " TAVREL_FAIL_LISTING=/MOVIE"
                                " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                "verify_asan_link_order=0";
    const RunResult scan = RunCli("scan " + Quoted(card), failing, true);
    EXPECT_EQ(scan.status, 1);
    // The broken listing is named as a folder that cannot be listed.
    EXPECT_NE(scan.out.find("tavrel-cli: cannot list folder: " + (card / "MOVIE/").string()),
              std::string::npos)
        << scan.out;
    const RunResult backup = RunCli(
        "backup " + Quoted(card) + " --to " + Quoted(card.string() + "-dest"), failing, true);
    EXPECT_EQ(backup.status, 1);
    // The backup refuses too, rather than copying a partial card.
    EXPECT_NE(backup.out.find("cannot list folder"), std::string::npos) << backup.out;
}

// A run of three consecutive recordings of a drive with GPS and G-sensor
// data, and a recording that does not belong to it.
fs::path JoinCard() {
    const fs::path card = test::FreshFolder("cli-join");
    for (int i = 0; i < 3; ++i) {
        samplegen::DriveSpec drive;
        drive.driveStart = {2012, 5, 1, 10, 0, 0};
        // Four seconds after the previous recording, so the three form run 0 of 12 s.
        drive.driveOffsetSeconds = 4 * i;
        drive.seconds = 4;
        drive.width = 160;
        drive.height = 120;
        drive.framesPerSecond = 2;
        // Two records a second give 8 GPS rows per 4-second file.
        drive.gpsRecordsPerSecond = 2;
        test::WriteRecording(card / ("FILE000" + std::to_string(i + 1) + ".AVI"),
                             samplegen::BuildRecording(samplegen::MakeDrivingRecording(drive)));
    }
    test::WriteRecording(card / "FILE0009.AVI",
                         samplegen::BuildRecording(test::ShortRecording(3, {2012, 5, 2, 9, 0, 0})));
    return card;
}

// The CSV rows of `track` without their time column, which counts from the
// start of each file.
std::string TrackRows(const std::string& file, const std::string& options = {}) {
    const std::string csv = RunCli("track " + options + " " + file).out;
    std::string rows;
    // Drops the header line.
    std::istringstream lines(csv.substr(csv.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        // Drops the time column, since each file's times start again at 0 while the joined file's
        // run on.
        rows += line.substr(line.find(',') + 1) + "\n";
    }
    return rows;
}

TEST(Cli, JoinWritesARunAsOneRecordingWithItsWholeTrack) {
    const fs::path card = JoinCard();
    const fs::path out = test::FreshFolder("cli-join-out");
    const RunResult joined =
        RunCli("join " + Quoted(card) + " --run 0 -o " + Quoted(out / "run.avi"));
    ASSERT_EQ(joined.status, 0);
    EXPECT_EQ(joined.out, (out / "run.avi").string() + "\n");

    const json info = json::parse(RunCli("info " + Quoted(out / "run.avi")).out);
    const json first = json::parse(RunCli("info " + Quoted(card / "FILE0001.AVI")).out);
    EXPECT_EQ(info["usable"], true);
    // Three 4-second recordings joined give 12000 ms.
    EXPECT_EQ(info["lengthMs"], 12000);
    EXPECT_EQ(info["startTime"], first["startTime"]);
    for (const std::string options : {"", "--gsensor"}) {
        SCOPED_TRACE(options);
        std::string parts;
        for (const char* name : {"FILE0001.AVI", "FILE0002.AVI", "FILE0003.AVI"}) {
            parts += TrackRows(Quoted(card / name), options);
        }
        EXPECT_EQ(TrackRows(Quoted(out / "run.avi"), options), parts);
        // 3 files x 4 s x 2 records make 24 GPS rows. The 120 G-sensor rows make 10 a second.
        EXPECT_EQ(Count(parts, "\n"), options.empty() ? 24 : 120);
    }

    // The files named in order make the same file.
    const RunResult named =
        RunCli("join " + Quoted(card / "FILE0001.AVI") + " " + Quoted(card / "FILE0002.AVI") + " " +
               Quoted(card / "FILE0003.AVI") + " -o " + Quoted(out / "named.avi"));
    ASSERT_EQ(named.status, 0);
    // Naming the files in run order must produce a byte-identical file.
    EXPECT_EQ(test::ReadFileBytes(out / "named.avi"), test::ReadFileBytes(out / "run.avi"));

    const RunResult cut =
        RunCli("cut " + Quoted(card) + " --run 0 --from 3 --to 9.5 -o " + Quoted(out / "cut.avi"));
    ASSERT_EQ(cut.status, 0);
    const json cutInfo = json::parse(RunCli("info " + Quoted(out / "cut.avi")).out);
    // From 3 s to 9.5 s is 6500 ms, and the cut starts 3 s after the run.
    EXPECT_EQ(cutInfo["lengthMs"], 6500);
    EXPECT_EQ(cutInfo["startTime"], first["startTime"].get<std::int64_t>() + 3);
}

TEST(Cli, JoinAndCutFailuresLeaveNoFile) {
    const fs::path card = JoinCard();
    const fs::path out = test::FreshFolder("cli-join-fail");
    const std::string target = Quoted(out / "out.avi");
    struct Case {
        std::string arguments;
        int status;
        std::string error;  // the start of the message on standard error
    };
    const std::vector<Case> cases = {
        {"join " + Quoted(card) + " --run 0", 2, "usage:"},
        {"join -o " + target, 2, "usage:"},
        {"join " + Quoted(card) + " --run x -o " + target, 2, "usage:"},
        {"cut " + Quoted(card) + " --run 0 --from 5 --to 2 -o " + target, 2, "usage:"},
        {"cut " + Quoted(card) + " --run 0 --from -1 --to 2 -o " + target, 2, "usage:"},
        {"cut " + Quoted(card) + " --run 0 --to 2 -o " + target, 2, "usage:"},
        {"join " + Quoted(card) + " --run 7 -o " + target, 1, "tavrel-cli: no run 7 in "},
        {"cut " + Quoted(card) + " --run 0 --from 20 --to 30 -o " + target, 1,
         "tavrel-cli: the span holds no frame of the run"},
        {"join " + Quoted(card / "FILE0001.AVI") + " " + Quoted(card / "FILE0009.AVI") + " -o " +
             target,
         1, "tavrel-cli: " + (card / "FILE0009.AVI").string() + " does not match "},
        {"join " + Quoted(card / "FILE0001.AVI") + " -o " + Quoted(card / "FILE0002.AVI"), 1,
         "tavrel-cli: will not write over "},
    };
    // The file that a join would have written over must come through intact.
    const std::string before = test::ReadFileBytes(card / "FILE0002.AVI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = RunCli(c.arguments, {}, true);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out.substr(0, c.error.size()), c.error);
        // After each failure, no file, partial or otherwise, is left in the output folder.
        EXPECT_TRUE(fs::is_empty(out));
    }
    EXPECT_EQ(test::ReadFileBytes(card / "FILE0002.AVI"), before);
}

// A join killed half-way leaves nothing under any name: the file has none
// until it is whole.
TEST(Cli, AJoinKilledHalfWayLeavesNothing) {
    const fs::path card = JoinCard();
    const fs::path out = test::FreshFolder("cli-join-kill");
    // Enough copies of a recording that the first progress report comes
    // long before the end.
    std::string parts;
    // 400 copies make a long join, so a progress report arrives well before the end.
    for (int i = 0; i < 400; ++i) {
        parts += " " + Quoted(card / "FILE0001.AVI");
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    // In the child, stderr goes to the pipe and the tool replaces the shell through exec, so the
    // kill reaches the tool itself. _exit(127) runs only if execl fails.
    if (child == 0) {
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::execl("/bin/sh", "sh", "-c",
                (std::string("exec ") + TAVREL_CLI + " join" + parts + " -o " +
                 Quoted(out / "joined.avi"))
                    .c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char first = 0;
    // Blocks until the first byte of progress, so the kill lands mid-join.
    const bool reported = ::read(pipeEnds[0], &first, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Killed part-way, the join leaves no file under any name.
    EXPECT_TRUE(fs::is_empty(out));
}

std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        objects.push_back(json::parse(line));
    }
    return objects;
}

TEST(Cli, StatsPrintsEachRecordingAndEachRun) {
    const fs::path card = test::FreshFolder("cli-stats");
    samplegen::LabelledCardOptions options;
    options.drives = 2;
    options.recordingsPerDrive = 2;
    samplegen::MakeLabelledCard(card, options);
    const RunResult result = RunCli("stats " + Quoted(card));
    ASSERT_EQ(result.status, 0);
    const std::vector<json> lines = JsonLines(result.out);
    // Each drive prints its two recordings, then its run line.
    ASSERT_EQ(lines.size(), 6u);  // two recordings, then their run, twice
    const std::set<std::string> keys = {"distanceM",   "drivingMs",   "stoppedMs",
                                        "maxSpeedKmh", "avgSpeedKmh", "movingAvgSpeedKmh",
                                        "start",       "end",         "gpsGaps"};
    double recordingsM = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json& line = lines[i];
        for (const std::string& key : keys) {
            EXPECT_TRUE(line.contains(key)) << i << ' ' << key;
        }
        EXPECT_TRUE(line["start"]["lat"].is_number()) << i;
        EXPECT_TRUE(line["gpsGaps"].empty()) << i;
        if (i % 3 < 2) {
            // Recording lines sit at i = 0, 1, 3, 4, and i - i/3 + 1 maps them to FILE0001 through
            // FILE0004. The first drive is in 100MEDIA and the second in 101MEDIA.
            EXPECT_EQ(line["file"], (card / (i < 3 ? "100MEDIA" : "101MEDIA") /
                                     ("FILE000" + std::to_string(i - i / 3 + 1) + ".AVI"))
                                        .string());
            EXPECT_TRUE(line["notes"].empty()) << i;
            recordingsM += line["distanceM"].get<double>();
            continue;
        }
        EXPECT_EQ(line["run"], static_cast<int>(i / 3));
        EXPECT_FALSE(line.contains("file"));
        // Driving and stopped time together cover the run's 120000 ms.
        EXPECT_EQ(line["drivingMs"].get<int>() + line["stoppedMs"].get<int>(), 120000);
        // The run adds the step from one recording's last fix to the next's
        // first: a second's drive at most.
        EXPECT_GE(line["distanceM"].get<double>(), recordingsM);
        // 30 m is a second at 108 km/h, the most the step between the recordings may add.
        EXPECT_LE(line["distanceM"].get<double>(), recordingsM + 30);
        // The run starts at its first recording's start and ends at its second recording's end.
        EXPECT_EQ(line["start"], lines[i - 2]["start"]);
        EXPECT_EQ(line["end"], lines[i - 1]["end"]);
        recordingsM = 0;
    }
}

TEST(Cli, EventsPrintsOneObjectPerEventWithItsPreset) {
    const fs::path card = test::FreshFolder("cli-events");
    samplegen::LabelledCardOptions options;
    options.drives = 1;
    options.recordingsPerDrive = 3;
    const samplegen::LabelledCard made = samplegen::MakeLabelledCard(card, options);
    const std::set<std::string> kinds = {"braking", "acceleration", "cornering", "impact"};
    std::map<std::string, std::vector<json>> byPreset;
    for (const char* preset : {"car", "truck"}) {
        const RunResult result = RunCli("events " + Quoted(card) + " --preset " + preset);
        ASSERT_EQ(result.status, 0) << preset;
        byPreset[preset] = JsonLines(result.out);
        for (const json& event : byPreset[preset]) {
            EXPECT_EQ(event["preset"], preset);
            EXPECT_EQ(kinds.count(event["kind"].get<std::string>()), 1u) << event;
            EXPECT_LE(event["startMs"].get<int>(), event["peakMs"].get<int>()) << event;
            EXPECT_LE(event["peakMs"].get<int>(), event["endMs"].get<int>()) << event;
            EXPECT_TRUE(event["confidence"].get<double>() >= 0 &&
                        event["confidence"].get<double>() <= 1)
                << event;
            EXPECT_TRUE(event["speedBeforeKmh"].is_number()) << event;
            EXPECT_TRUE(event["gpsAgrees"].is_boolean() || event["gpsAgrees"].is_null()) << event;
        }
    }
    std::size_t real = 0;
    for (const auto& [file, label] : made.labels) {
        // Distractors are not events, so only real labels are counted.
        real += label.distractor ? 0 : 1;
    }
    // The car preset finds exactly the labelled events.
    EXPECT_EQ(byPreset["car"].size(), real);
    // A truck's thresholds are lower: it reports what a car's do and more.
    EXPECT_GE(byPreset["truck"].size(), real);

    // One recording on its own gives its events of the folder's run.
    const fs::path first = made.files.front();
    const RunResult alone = RunCli("events " + Quoted(first));
    ASSERT_EQ(alone.status, 0);
    std::vector<json> inFolder;
    for (const json& event : byPreset["car"]) {
        if (event["file"] == first.string()) {
            inFolder.push_back(event);
        }
    }
    const std::vector<json> own = JsonLines(alone.out);
    ASSERT_EQ(own.size(), inFolder.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i]["kind"], inFolder[i]["kind"]);
        // The peak may move by up to 500 ms when the recording is analysed without its neighbours.
        EXPECT_NEAR(own[i]["peakMs"].get<double>(), inFolder[i]["peakMs"].get<double>(), 500);
    }
}

TEST(Cli, StatsAndEventsSayWhatTheTelemetryCannotTell) {
    const fs::path folder = test::FreshFolder("cli-notes");
    samplegen::RecordingRecipe recipe = test::ShortRecording(20, {2012, 5, 1, 10, 0, 0});
    recipe.gsensorRateWord = 0x020A;
    // 200 samples over 20 s, every axis at 127, and no GPS at all.
    recipe.gsensor.assign(200, {127, 127, 127});  // stuck at full scale, no GPS
    const fs::path file = folder / "FILE0001.AVI";
    test::WriteRecording(file, samplegen::BuildRecording(recipe));

    const RunResult stats = RunCli("stats " + Quoted(file));
    ASSERT_EQ(stats.status, 0);
    const json line = json::parse(stats.out);
    EXPECT_EQ(line["distanceM"], 0);
    EXPECT_EQ(line["start"]["lat"], nullptr);
    // The whole 20000 ms is one GPS gap.
    EXPECT_EQ(line["gpsGaps"], json::parse("[[0, 20000]]"));
    EXPECT_EQ(line["notes"].size(), 3u) << line["notes"];
    const RunResult events = RunCli("events " + Quoted(file), {}, true);
    EXPECT_EQ(events.status, 0);
    // The stuck sensor is reported on stderr against the file.
    EXPECT_NE(events.out.find(file.string() + ": 200 G-sensor samples stuck at full scale"),
              std::string::npos)
        << events.out;
    // No event objects are printed for it.
    EXPECT_EQ(events.out.find('{'), std::string::npos) << events.out;
}

TEST(Cli, StatsAndEventsExitStatus) {
    const fs::path missing = test::FreshFolder("cli-analysis-missing") / "none";
    for (const char* command : {"stats", "events"}) {
        const std::string name = command;
        EXPECT_EQ(RunCli(name).status, 2) << name;
        EXPECT_EQ(RunCli(name + " a b").status, 2) << name;
        EXPECT_EQ(RunCli(name + " --unknown a").status, 2) << name;
        EXPECT_EQ(RunCli(name + " " + Quoted(missing)).status, 1) << name;
    }
    // --preset belongs to events, so stats rejects it. A missing or unknown preset name is a usage
    // error.
    EXPECT_EQ(RunCli("stats --preset car a").status, 2);
    EXPECT_EQ(RunCli("events a --preset").status, 2);
    EXPECT_EQ(RunCli("events a --preset bus").status, 2);
}

// A recording of its own (run 0), then 40 s after its end a labelled drive
// of three one-minute recordings (run 1), all in MOVIE/; with or without GPS.
struct EvidenceCard {
    fs::path folder;
    // Measured from run 1's start: recording index x 60000 plus the label's peak.
    std::uint64_t incidentMs = 0;  // the first real event's peak, in run 1
};
EvidenceCard MakeEvidenceCard(const std::string& name, bool withGps) {
    // Run 0 is 20 s from 10:59:00 and ends at 10:59:20, 40 s before the drive.
    EvidenceCard card{test::FreshFolder(name)};
    test::WriteRecording(
        card.folder / "MOVIE" / "FILE0001.AVI",
        samplegen::BuildRecording(test::ShortRecording(20, {2012, 5, 1, 10, 59, 0})));
    samplegen::LabelledDriveSpec order;
    order.start = {2012, 5, 1, 11, 0, 0};
    order.recordings = 3;
    order.secondsPerRecording = 60;
    order.seed = 5;
    order.withGps = withGps;
    const samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
    for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
        test::WriteRecording(card.folder / "MOVIE" / ("FILE000" + std::to_string(r + 2) + ".AVI"),
                             samplegen::BuildRecording(drive.recordings[r]));
    }
    for (const samplegen::DriveLabel& label : drive.labels) {
        if (!label.distractor) {
            // The first non-distractor label sets the incident, and the loop stops there.
            card.incidentMs = static_cast<std::uint64_t>(label.recording * 60'000 + label.peakMs);
            break;
        }
    }
    return card;
}

#ifdef TAVREL_EVIDENCE_PROGRAM
RunResult BagCheck(const fs::path& bag) {
    // The bag is checked by a separate Python program at TAVREL_BAGIT_CHECK, with its errors
    // joined to the output.
    const test::CommandResult result = test::RunCommand(
        std::string("python3 ") + TAVREL_BAGIT_CHECK + " " + Quoted(bag) + " 2>&1");
    return {WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1, result.output};
}

std::string PdfText(const fs::path& pdf) {
    return test::RunCommand("pdftotext -layout " + Quoted(pdf) + " -").output;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = test::RunCommand("pdfinfo " + Quoted(pdf)).output;
    const auto pages = info.find("Pages:");
    // atoi skips the spaces after the six characters of "Pages:". A missing line gives 0.
    return pages == std::string::npos ? 0 : std::atoi(info.c_str() + pages + 6);
}

TEST(Cli, EvidenceMakesABagThatAnIndependentCheckAndVerifyAccept) {
    const EvidenceCard card = MakeEvidenceCard("cli-evidence", true);
    // More than 10 s into the run, so the 10 s before the incident stay inside run 1.
    ASSERT_GT(card.incidentMs, 10'000u);
    const fs::path bag = test::FreshFolder("cli-evidence-out") / "incident";
    // --at takes seconds as a decimal number.
    const std::string at = std::to_string(static_cast<double>(card.incidentMs) / 1000);
    const std::string command = "evidence " + Quoted(card.folder) + " --run 1 --at " + at +
                                " --before 10 --after 10 -o " + Quoted(bag);
    const RunResult made = RunCli(command);
    ASSERT_EQ(made.status, 0);
    EXPECT_EQ(made.out, bag.string() + "\n");
    const RunResult checked = BagCheck(bag);
    EXPECT_EQ(checked.status, 0) << checked.out;
    const RunResult verified = RunCli("verify " + Quoted(bag), "", true);
    EXPECT_EQ(verified.status, 0) << verified.out;
    for (const char* file :
         {"data/clip.avi", "data/track.gpx", "data/track.kml", "data/telemetry.csv",
          "data/events.json", "data/statistics.json", "data/report.pdf", "custody.log"}) {
        EXPECT_TRUE(fs::is_regular_file(bag / file)) << file;
    }

    // The report: the incident's time (the drive starts at 11:00:00, and tests
    // run in UTC) and the hash of every original the manifest lists.
    const std::string report = PdfText(bag / "data" / "report.pdf");
    EXPECT_LE(PdfPages(bag / "data" / "report.pdf"), 2);
    const std::uint64_t seconds = card.incidentMs / 1000;
    char incidentTime[32];
    // The drive lasts 180 s, so the incident falls within 11:00-11:59 and only minutes and seconds
    // vary.
    std::snprintf(incidentTime, sizeof incidentTime, "2012-05-01 11:%02d:%02d",
                  static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    EXPECT_NE(report.find(incidentTime), std::string::npos) << incidentTime << "\n" << report;
    std::istringstream manifest(test::ReadFileBytes(bag / "manifest-sha256.txt"));
    int originals = 0;
    for (std::string hash, path; manifest >> hash >> path;) {
        // rfind at position 0 tests whether the path starts with data/originals/.
        if (path.rfind("data/originals/", 0) == 0) {
            ++originals;
            EXPECT_NE(report.find(hash), std::string::npos) << path;
        }
    }
    EXPECT_GE(originals, 1);
    // Run 0 ends 40 s before run 1 starts, out of the span's reach.
    for (const char* absent : {"No GPS", "another run", "cut short"}) {
        EXPECT_EQ(report.find(absent), std::string::npos) << absent;
    }

    // Never into a folder that is there.
    const std::string manifestBefore = test::ReadFileBytes(bag / "manifest-sha256.txt");
    // The second run of the same command is refused because the bag folder exists, and the bag
    // stays as it was.
    EXPECT_EQ(RunCli(command).status, 1);
    EXPECT_EQ(test::ReadFileBytes(bag / "manifest-sha256.txt"), manifestBefore);

    // One byte flipped: both checks fail and name the file.
    const fs::path clip = bag / "data" / "clip.avi";
    // Overwrites the byte at offset 2000 with 0x5A.
    std::fstream(clip, std::ios::in | std::ios::out | std::ios::binary).seekp(2000) << '\x5a';
    const RunResult flippedCheck = BagCheck(bag);
    EXPECT_EQ(flippedCheck.status, 1);
    EXPECT_NE(flippedCheck.out.find("data/clip.avi"), std::string::npos) << flippedCheck.out;
    const RunResult flippedVerify = RunCli("verify " + Quoted(bag), "", true);
    EXPECT_EQ(flippedVerify.status, 1);
    EXPECT_NE(flippedVerify.out.find("data/clip.avi"), std::string::npos) << flippedVerify.out;
}

TEST(Cli, EvidenceWithoutGpsAtARunsEndSaysSoInTheReport) {
    const EvidenceCard card = MakeEvidenceCard("cli-evidence-nogps", false);
    const fs::path out = test::FreshFolder("cli-evidence-nogps-out");
    // The viewer's settings in the working folder choose the report's language.
    const fs::path japanese = test::FreshFolder("cli-evidence-japanese");
    // A separate working folder holding the settings file. The Japanese case runs the tool from
    // there through "cd".
    std::ofstream(japanese / "Orlin.ini") << "[UI]\nLANGID=JPN\n";
    struct Case {
        std::string options;
        std::vector<std::string> said;
        std::vector<std::string> unsaid;
        std::string environment;
    };
    const Case cases[] = {
        // 60 s before 11:00:03 reach back into run 0, which ends at 10:59:20.
        {"--run 1 --at 3",
         {"No GPS", "cut short at the run's start", "taken from this run alone"},
         {"cut short at the run's end"},
         ""},
        // 30 s after 10:59:18 stop short of run 1, which starts at 11:00:00.
        {"--run 0 --at 18 --after 30",
         {"No GPS", "cut short at the run's start", "cut short at the run's end"},
         {"taken from this run alone"},
         ""},
        {"--run 1 --at 3", {"GPSなし", "証拠レポート"}, {"No GPS"}, "cd " + Quoted(japanese) + ";"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path bag = out / std::to_string(++number);
        ASSERT_EQ(RunCli("evidence " + Quoted(card.folder) + " " + c.options + " -o " + Quoted(bag),
                         c.environment)
                      .status,
                  0);
        EXPECT_EQ(BagCheck(bag).status, 0);
        // Without GPS, no GPX or KML is written into the bag.
        EXPECT_FALSE(fs::exists(bag / "data" / "track.gpx"));
        EXPECT_FALSE(fs::exists(bag / "data" / "track.kml"));
        const std::string report = PdfText(bag / "data" / "report.pdf");
        for (const std::string& text : c.said) {
            EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
        }
        for (const std::string& text : c.unsaid) {
            EXPECT_EQ(report.find(text), std::string::npos) << text;
        }
    }
}
#else
TEST(Cli, EvidenceNeedsTheProgramThatDrawsTheReport) {
    const EvidenceCard card = MakeEvidenceCard("cli-evidence-core", true);
    const RunResult result =
        RunCli("evidence " + Quoted(card.folder) + " --run 1 --at 3 -o " +
                   Quoted(test::FreshFolder("cli-evidence-core-out") / "incident"),
               "", true);
    // Without the report program, evidence is a failure (1) with a message naming it.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("evidence needs tavrel-evidence"), std::string::npos) << result.out;
}
#endif

TEST(Cli, EvidenceUsage) {
    const EvidenceCard card = MakeEvidenceCard("cli-evidence-usage", true);
    const std::string folder = Quoted(card.folder);
    const std::string out = " -o " + Quoted(test::FreshFolder("cli-evidence-usage-out") / "x");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"evidence " + folder + " --run 1" + out, 2},
        {"evidence " + folder + " --at 3" + out, 2},
        {"evidence " + folder + " --run 1 --at 3", 2},
        {"evidence " + folder + " --run 1 --at -3" + out, 2},
        {"evidence " + folder + " --run 1 --at 3 --before x" + out, 2},
        {"evidence " + folder + " --run 1 --at 3 --preset bus" + out, 2},
        {"evidence " + folder + " --run 9 --at 3" + out, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
#ifdef TAVREL_EVIDENCE_PROGRAM
        EXPECT_EQ(RunCli(c.arguments).status, c.status);
#else
        // Without the report program, every evidence command fails with 1 before its arguments
        // decide anything.
        EXPECT_EQ(RunCli(c.arguments).status, 1);
#endif
    }
}

}  // namespace
}  // namespace tavrel
