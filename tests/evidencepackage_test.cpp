#include "evidencepackage.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "avirecordingreader.h"
#include "bagcheck.h"
#include "custodylog.h"
#include "evidencespan.h"
#include "labelleddrive.h"
#include "pendingfolder.h"
#include "sha256hasher.h"
#include "testsupport.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// A fixed time used as every request's madeAt and as the base of the custody log times below.
constexpr std::int64_t kMadeAt = 1'700'000'000;

// A run of three generated one-minute recordings with labelled harsh events.
struct GeneratedRun {
    // One source per recording, in run order, with recordingIndex equal to its position.
    std::vector<RunEventSource> sources;
    std::vector<samplegen::DriveLabel> labels;
};

// The fixed seed makes the same drive each time, so the labelled events and their times repeat
// from run to run. The file names use a single digit, r + 1, which the test below reads back at
// name[7].
GeneratedRun MakeRun(const fs::path& card, bool withGps) {
    samplegen::LabelledDriveSpec order;
    order.recordings = 3;
    order.seed = 7;
    order.withGps = withGps;
    const samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
    GeneratedRun run;
    run.labels = drive.labels;
    for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
        RunEventSource& source = run.sources.emplace_back();
        source.recordingIndex = static_cast<int>(r);
        source.path = test::WriteRecording(card / ("FILE000" + std::to_string(r + 1) + ".AVI"),
                                           samplegen::BuildRecording(drive.recordings[r]));
        // A non-zero result from the reader fails the test but still returns the run.
        EXPECT_EQ(AviRecordingReader().ReadRecording(source.path, &source.info), 0);
    }
    return run;
}

// The first real event the generator labelled with 30 s of the run on
// either side, in ms of the run.
std::uint64_t LabelledEventMs(const GeneratedRun& run, std::string* kind = nullptr) {
    for (const samplegen::DriveLabel& label : run.labels) {
        const std::uint64_t runMs = static_cast<std::uint64_t>(label.recording) * 60'000 +
                                    static_cast<std::uint64_t>(label.peakMs);
        if (!label.distractor && runMs >= 30'000 && runMs + 30'000 <= 180'000) {
            if (kind != nullptr) {
                *kind = label.kind;
            }
            return runMs;
        }
    }
    // Returns 0 after recording a failure, so callers go on with a time at the run's start.
    ADD_FAILURE() << "no labelled event";
    return 0;
}

// Stands in for the PDF report: writes a line and keeps the facts it was
// given.
struct ReportStandIn {
    std::optional<EvidenceFacts> facts;
    std::string error;
    EvidenceReportWriter Writer() {
        return [this](const EvidenceFacts& given, const std::string& path) {
            facts = given;
            std::ofstream(path) << "report\n";
            return error;
        };
    }
};

EvidenceRequest Request(const GeneratedRun& run, std::uint64_t atMs, const fs::path& destination) {
    EvidenceRequest request;
    request.run = run.sources;
    request.atMs = atMs;
    request.beforeMs = 30'000;
    request.afterMs = 30'000;
    // The first preset, which the report facts later show is named "car".
    request.preset = &kHarshEventPresets[0];
    request.destination = destination.string();
    request.madeBy = "assessor";
    request.madeAt = kMadeAt;
    return request;
}

// Paths are relative to the folder and use '/' separators, so they compare directly with the
// expected sets; only regular files count, so empty folders never appear.
std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.insert(entry.path().lexically_relative(folder).generic_string());
        }
    }
    return files;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', and a final newline adds no empty last line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Returns the digest as 64 hex characters; the tag manifest edit below replaces exactly that many.
std::string Sha256Of(const std::string& bytes) {
    Sha256Hasher hasher;
    hasher.Add(bytes.data(), bytes.size());
    return hasher.FinishHex();
}

test::CommandResult IndependentBagCheck(const fs::path& bag) {
    return test::RunCommand(std::string("python3 ") + TAVREL_BAGIT_CHECK + " '" + bag.string() +
                            "'");
}

struct CliResult {
    int status = -1;
    std::string output;
};
CliResult Verify(const fs::path& bag) {
    const test::CommandResult result =
        test::RunCommand(std::string(TAVREL_CLI) + " verify '" + bag.string() + "'");
    // A command that did not exit normally, for example one killed by a signal, gives -1, which no
    // expectation accepts.
    return {WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1, result.output};
}

// XOR with 0x01 changes the byte, and a second call at the same offset restores it, which the
// verify test relies on to undo each flip.
void FlipByte(const fs::path& file, std::uintmax_t offset) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekg(static_cast<std::streamoff>(offset));
    const char c = static_cast<char>(bytes.get());
    bytes.seekp(static_cast<std::streamoff>(offset));
    bytes.put(static_cast<char>(c ^ 0x01));
}

// Nothing of a package may stay beside its name but the package.
bool NothingHiddenIn(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Pending package folders start with '.', as ".tavrel-package-1" does in the PendingFolder
        // test.
        if (entry.path().filename().string().front() == '.') {
            return false;
        }
    }
    return true;
}

// Three 60 s recordings make a run of 180'000 ms, with recording r covering [r * 60'000, (r + 1) *
// 60'000).
TEST(EvidenceSpan, ClampedToTheRunAndCoveredByItsRecordings) {
    std::vector<RunEventSource> run(3);
    for (RunEventSource& recording : run) {
        recording.info.lengthMs = 60'000;
    }
    struct Case {
        std::uint64_t atMs, beforeMs, afterMs;
        bool runBefore, runAfter;
        std::uint64_t fromMs, toMs;
        bool cutAtStart, cutAtEnd, otherRunLeftOut;
        std::vector<std::size_t> recordings;
    };
    for (const Case& c : {
             // Traced: 90'000 - 30'000 = 60'000 and 90'000 + 20'000 = 110'000, which lie inside
             // recording 1 only. The second case's 50'000 to 130'000 touches all three recordings.
             Case{90'000, 30'000, 20'000, true, true, 60'000, 110'000, false, false, false, {1}},
             Case{90'000,
                  40'000,
                  40'000,
                  false,
                  false,
                  50'000,
                  130'000,
                  false,
                  false,
                  false,
                  {0, 1, 2}},
             // At the run's very start, with another run just before it.
             Case{0, 60'000, 60'000, true, false, 0, 60'000, true, false, true, {0}},
             Case{10'000, 60'000, 0, false, true, 0, 10'001, true, false, false, {0}},
             // At its end: nothing after the last millisecond.
             Case{
                 179'999, 60'000, 60'000, false, true, 119'999, 180'000, false, true, true, {1, 2}},
         }) {
        std::string error;
        const auto span =
            ChooseEvidenceSpan(run, c.atMs, c.beforeMs, c.afterMs, c.runBefore, c.runAfter, error);
        ASSERT_TRUE(span) << c.atMs << ": " << error;
        EXPECT_EQ(span->fromMs, c.fromMs) << c.atMs;
        EXPECT_EQ(span->toMs, c.toMs) << c.atMs;
        EXPECT_EQ(span->incidentSpanMs, c.atMs - c.fromMs) << c.atMs;
        EXPECT_EQ(span->cutShortAtRunStart, c.cutAtStart) << c.atMs;
        EXPECT_EQ(span->cutShortAtRunEnd, c.cutAtEnd) << c.atMs;
        EXPECT_EQ(span->otherRunLeftOut, c.otherRunLeftOut) << c.atMs;
        EXPECT_EQ(span->recordings, c.recordings) << c.atMs;
    }
    std::string error;
    // 180'000 is one past the run's last millisecond, so no span is chosen and an error is given;
    // an empty run fails too.
    EXPECT_FALSE(ChooseEvidenceSpan(run, 180'000, 1, 1, false, false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ChooseEvidenceSpan({}, 0, 1, 1, false, false, error));
}

TEST(CustodyLog, AnyLineRemovedAlteredOrMovedBreaksTheChain) {
    CustodyLog log;
    log.Append(kMadeAt, CustodyLog::kMade, "assessor", "tavrel 1.0");
    log.Append(kMadeAt + 60, CustodyLog::kVerified, "clerk\tnamed", "tavrel-cli 1.0");
    log.Append(kMadeAt + 120, CustodyLog::kVerified, "police", "tavrel-cli 1.0");
    ASSERT_TRUE(log.Problems().empty());
    const std::vector<std::string> lines = Lines(log.Text());
    ASSERT_EQ(lines.size(), 3u);
    // The first line's first field is 64 '0' characters followed by a tab.
    EXPECT_EQ(lines[0].substr(0, 65), std::string(64, '0') + "\t");
    // A tab inside a field is turned into a space, so the tab-separated fields stay apart.
    EXPECT_NE(lines[1].find("clerk named"), std::string::npos);  // no tab within a field

    const auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& line : parts) {
            text += line + "\n";
        }
        return text;
    };
    std::string altered = lines[1];
    altered[altered.find("clerk")] = 'C';
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    for (const Case& c : {
             Case{"first removed", joined({lines[1], lines[2]}), "custody.log line 1"},
             Case{"middle removed", joined({lines[0], lines[2]}), "custody.log line 2"},
             Case{"altered", joined({lines[0], altered, lines[2]}), "custody.log line 3"},
             Case{"swapped", joined({lines[0], lines[2], lines[1]}), "custody.log line 2"},
             Case{"cut short", log.Text().substr(0, log.Text().size() - 1), "custody.log line 3"},
             Case{"emptied", "", "custody.log"},
         }) {
        const std::vector<std::string> problems = CustodyLog(c.text).Problems();
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << c.what << ": " << problems.front();
    }
}

class EvidencePackage : public ::testing::Test {
protected:
    // Each test gets a fresh scratch folder and a run with GPS.
    void SetUp() override {
        m_scratch = test::FreshFolder("evidence");
        m_run = MakeRun(m_scratch / "card", true);
    }

    fs::path m_scratch;
    GeneratedRun m_run;
};

TEST_F(EvidencePackage, HoldsTheSpanAsABagAnIndependentCheckAccepts) {
    std::string kind;
    const std::uint64_t atMs = LabelledEventMs(m_run, &kind);
    const fs::path destination = m_scratch / "packages" / "incident";
    // Only the parent is created, because an existing destination makes the package fail, as a
    // later test shows.
    fs::create_directories(destination.parent_path());
    ReportStandIn report;
    std::vector<EvidenceProgress> progress;
    const EvidenceResult result =
        MakeEvidencePackage(Request(m_run, atMs, destination), report.Writer(),
                            [&](const EvidenceProgress& p) { progress.push_back(p); });
    ASSERT_TRUE(result.ok) << result.error;
    // No pending folder or other hidden entry is left beside the finished package.
    EXPECT_TRUE(NothingHiddenIn(destination.parent_path()));

    const test::CommandResult independent = IndependentBagCheck(destination);
    EXPECT_EQ(independent.status, 0) << independent.output;
    EXPECT_TRUE(BagCheck(destination.string()).Run().empty());

    // The span [at - 30 s, at + 30 s) and every recording it touches, as
    // they were on the card.
    const EvidenceFacts& facts = result.facts;
    // With 30 s on either side and the incident well inside the run, the span is 60 s long and the
    // incident lies 30 s into it.
    EXPECT_EQ(facts.toMs - facts.fromMs, 60'000u);
    EXPECT_EQ(facts.incidentSpanMs, 30'000u);
    std::set<std::string> expected = {
        "bag-info.txt",           "bagit.txt",      "custody.log",      "manifest-sha256.txt",
        "tagmanifest-sha256.txt", "data/clip.avi",  "data/events.json", "data/statistics.json",
        "data/telemetry.csv",     "data/track.gpx", "data/track.kml",   "data/report.pdf"};
    ASSERT_FALSE(facts.recordings.empty());
    for (const EvidenceRecording& recording : facts.recordings) {
        // name[7] is the digit in "FILE000N", so recording N starts at (N - 1) * 60'000 ms, and
        // the two checks below require it to overlap the span.
        const std::size_t index = static_cast<std::size_t>(recording.name[7] - '1');
        const std::uint64_t startMs = index * 60'000;
        EXPECT_LT(startMs, facts.toMs);
        EXPECT_GT(startMs + 60'000, facts.fromMs);
        const std::string original = test::ReadFileBytes(m_run.sources[index].path);
        // Each original is copied byte for byte, and its recorded SHA-256 is that of the card's
        // file.
        EXPECT_EQ(test::ReadFileBytes(destination / "data/originals" / recording.name), original);
        EXPECT_EQ(recording.sha256, Sha256Of(original));
        expected.insert("data/originals/" + recording.name);
    }
    // The set must match exactly, so any file the package adds beyond these fails the test.
    EXPECT_EQ(FilesBelow(destination), expected);

    // The clip is the span, playable as a recording of its own.
    RecordingInfo clip;
    ASSERT_EQ(AviRecordingReader().ReadRecording(destination / "data/clip.avi", &clip), 0);
    // The clip's length may differ from the span by up to a second.
    EXPECT_NEAR(clip.lengthMs, 60'000, 1'000);

    // What the report is told: the labelled event at the incident, its
    // place and speeds, the span's track and samples, and who made it.
    ASSERT_TRUE(report.facts);
    EXPECT_EQ(report.facts->recordings.size(), facts.recordings.size());
    EXPECT_TRUE(facts.hasGps);
    ASSERT_FALSE(facts.track.empty());
    ASSERT_FALSE(facts.samples.empty());
    // Track fixes and samples are timed from the span's start, so each one lies below its 60'000
    // ms length.
    EXPECT_LT(facts.track.back().spanMs, 60'000u);
    EXPECT_LT(facts.samples.back().spanMs, 60'000u);
    EXPECT_TRUE(facts.incidentPlace);
    EXPECT_NE(facts.incidentTime, 0);
    EXPECT_TRUE(facts.speedBeforeKmh && facts.speedAfterKmh);
    ASSERT_TRUE(facts.peakG) << kind;
    EXPECT_GT(*facts.peakG, 0.3);
    // Exact equality shows that the reported peak is one of the span's events' values.
    EXPECT_TRUE(std::any_of(facts.events.begin(), facts.events.end(),
                            [&](const RunEvent& e) { return e.peakG == *facts.peakG; }));
    EXPECT_EQ(facts.madeBy, "assessor");
    EXPECT_EQ(facts.preset.name, "car");

    // events.json in the form `events` prints, telemetry.csv a line per
    // fix and sample.
    const nlohmann::json events =
        nlohmann::json::parse(test::ReadFileBytes(destination / "data/events.json"));
    ASSERT_EQ(events.size(), facts.events.size());
    EXPECT_EQ(events[0]["file"].get<std::string>().rfind("originals/FILE000", 0), 0u);
    EXPECT_TRUE(events[0].contains("gpsAgrees"));
    const std::vector<std::string> csv =
        Lines(test::ReadFileBytes(destination / "data/telemetry.csv"));
    // The header line, plus one line per track fix and one per sample.
    EXPECT_EQ(csv.size(), 1 + facts.track.size() + facts.samples.size());
    const nlohmann::json statistics =
        nlohmann::json::parse(test::ReadFileBytes(destination / "data/statistics.json"));
    EXPECT_GT(statistics["distanceM"].get<double>(), 0);

    const std::vector<std::string> custody =
        Lines(test::ReadFileBytes(destination / "custody.log"));
    // A fresh package has only its "made" line.
    ASSERT_EQ(custody.size(), 1u);
    EXPECT_NE(custody[0].find("\tmade\tassessor\ttavrel 1.0"), std::string::npos);
    EXPECT_NE(test::ReadFileBytes(destination / "bag-info.txt")
                  .find("External-Description: "
                        "Incident at "),
              std::string::npos);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().doneBytes, progress.back().totalBytes);
    // Progress never goes backwards and ends with every byte done.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(),
                               [](auto& a, auto& b) { return a.doneBytes < b.doneBytes; }));
}

TEST_F(EvidencePackage, VerifyNamesEveryByteFlippedAndRecordsAWholeCheck) {
    const fs::path bag = m_scratch / "bag";
    ReportStandIn report;
    ASSERT_TRUE(
        MakeEvidencePackage(Request(m_run, LabelledEventMs(m_run), bag), report.Writer()).ok);
    for (const std::string& file : FilesBelow(bag)) {
        const std::uintmax_t size = fs::file_size(bag / file);
        // Each file of the bag, tag files and custody.log included, has its first, middle and last
        // byte flipped one at a time. Verify must exit with 1 and name the file, and the byte is
        // then flipped back.
        for (const std::uintmax_t offset : {std::uintmax_t{0}, size / 2, size - 1}) {
            FlipByte(bag / file, offset);
            const CliResult verify = Verify(bag);
            EXPECT_EQ(verify.status, 1) << file << " at " << offset;
            EXPECT_NE(verify.output.find(file), std::string::npos)
                << file << " at " << offset << ":\n"
                << verify.output;
            FlipByte(bag / file, offset);
        }
    }
    samplegen::WriteFile(bag / "data" / ".slipped-in", {'x'});
    // A file the manifests do not list is named as such; it starts with '.', so hidden files are
    // checked too.
    EXPECT_NE(Verify(bag).output.find("not listed: data/.slipped-in"), std::string::npos);
    fs::remove(bag / "data" / ".slipped-in");

    // A whole bag passes, and its custody.log and tag manifest say so.
    const CliResult verify = Verify(bag);
    EXPECT_EQ(verify.status, 0) << verify.output;
    std::vector<std::string> custody = Lines(test::ReadFileBytes(bag / "custody.log"));
    // Only the passing verify added a line; none of the failed ones before it did.
    ASSERT_EQ(custody.size(), 2u);
    EXPECT_NE(custody[1].find("\tverified\t"), std::string::npos);
    // The external check still passes after the new custody line, so verify also updated the tag
    // manifest's digest for custody.log.
    EXPECT_EQ(IndependentBagCheck(bag).status, 0);

    // Its first line taken out and the tag manifest mended to match: the
    // chain still shows it.
    const std::string shortened = custody[1] + "\n";
    std::string tags = test::ReadFileBytes(bag / "tagmanifest-sha256.txt");
    const std::string oldDigest = Sha256Of(test::ReadFileBytes(bag / "custody.log"));
    // The tag manifest now matches the shortened log, so only the chain itself can show the
    // missing line.
    tags.replace(tags.find(oldDigest), 64, Sha256Of(shortened));
    std::ofstream(bag / "tagmanifest-sha256.txt", std::ios::binary) << tags;
    std::ofstream(bag / "custody.log", std::ios::binary) << shortened;
    const CliResult broken = Verify(bag);
    EXPECT_EQ(broken.status, 1);
    // The chain problem must come first in the output.
    EXPECT_EQ(broken.output.find("custody.log line 1: does not begin the chain"), 0u)
        << broken.output;
}

TEST_F(EvidencePackage, WithoutGpsAtTheRunsStartHasNoTrackAndSaysSo) {
    const GeneratedRun run = MakeRun(m_scratch / "no-gps", false);
    // At 5'000 ms, 30 s before is clamped to 0, so incidentSpanMs is 5'000 - 0.
    EvidenceRequest request = Request(run, 5'000, m_scratch / "no-gps-package");
    request.runBeforeThis = true;
    ReportStandIn report;
    const EvidenceResult result = MakeEvidencePackage(request, report.Writer());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.facts.hasGps);
    EXPECT_TRUE(result.facts.track.empty());
    EXPECT_FALSE(result.facts.incidentPlace);
    EXPECT_TRUE(result.facts.cutShortAtRunStart);
    EXPECT_TRUE(result.facts.otherRunLeftOut);
    EXPECT_EQ(result.facts.fromMs, 0u);
    EXPECT_EQ(result.facts.incidentSpanMs, 5'000u);
    EXPECT_FALSE(fs::exists(m_scratch / "no-gps-package/data/track.gpx"));
    EXPECT_FALSE(fs::exists(m_scratch / "no-gps-package/data/track.kml"));
    EXPECT_NE(test::ReadFileBytes(m_scratch / "no-gps-package/bag-info.txt").find("no GPS"),
              std::string::npos);
    // Even without track files, the bag must pass the external check.
    const test::CommandResult independent = IndependentBagCheck(m_scratch / "no-gps-package");
    EXPECT_EQ(independent.status, 0) << independent.output;
}

TEST_F(EvidencePackage, AnExistingDestinationAStopOrAFailureLeavesNothing) {
    const std::uint64_t atMs = LabelledEventMs(m_run);
    const fs::path out = m_scratch / "out";
    fs::create_directories(out / "taken");
    samplegen::WriteFile(out / "taken" / "keep.txt", {'k'});

    std::atomic<bool> stop = false;
    struct Case {
        const char* what;
        std::string destination;
        std::function<void(const EvidenceProgress&)> progress;
        std::string reportError;
        std::string error;
    };
    // Each case must fail with its error and leave out exactly as it was: only taken/keep.txt and
    // no hidden entries.
    for (const Case& c : {
             Case{"existing", "taken", {}, "", "exists"},
             Case{"stopped at once", "stopped", [&](const EvidenceProgress&) { stop = true; }, "",
                  "stopped"},
             // Past the copies, while the span is cut.
             Case{"stopped in the cut", "cut",
                  [&](const EvidenceProgress& p) { stop = p.doneBytes * 3 > p.totalBytes * 2; }, "",
                  "stopped"},
             Case{"report failed", "report", {}, "no fonts", "no fonts"},
         }) {
        // The flag is reset for each case, since earlier cases leave it set.
        stop = false;
        ReportStandIn report;
        report.error = c.reportError;
        const EvidenceResult result = MakeEvidencePackage(Request(m_run, atMs, out / c.destination),
                                                          report.Writer(), c.progress, &stop);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
        EXPECT_TRUE(NothingHiddenIn(out)) << c.what;
        EXPECT_EQ(FilesBelow(out), std::set<std::string>{"taken/keep.txt"}) << c.what;
    }
}

TEST_F(EvidencePackage, AFullDiskIsReportedAndLeavesNothing) {
    // Room for the originals but not for the clip cut from them as well.
    const fs::path full = test::FreshFolder("evidence-full");
    std::uintmax_t bytes = 0;
    for (const RunEventSource& source : m_run.sources) {
        bytes += fs::file_size(source.path);
    }
    // The tmpfs size equals the originals' total, so the copies can fit but the clip cannot as
    // well.
    const std::string options = "size=" + std::to_string(bytes);
    // Mounting needs privileges, so where it fails the test is skipped rather than failed.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    ReportStandIn report;
    const EvidenceResult result = MakeEvidencePackage(
        Request(m_run, LabelledEventMs(m_run), full / "package"), report.Writer());
    // Emptiness is read before unmounting, since afterwards the folder would show the directory
    // underneath the mount.
    const bool empty = fs::is_empty(full);
    ::umount(full.c_str());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("No space left on device"), std::string::npos) << result.error;
    EXPECT_TRUE(empty);
}

TEST(PendingFolder, OneLeftByAKilledProcessIsClearedByTheNextBesideIt) {
    const fs::path folder = test::FreshFolder("pending-folders");
    samplegen::WriteFile(folder / ".tavrel-package-1" / "data" / "clip.avi", {'c'});
    PendingFolder writing;
    // Opening a new pending folder removes the leftover ".tavrel-package-1" beside it.
    ASSERT_TRUE(writing.Open((folder / "first").string()));
    EXPECT_FALSE(fs::exists(folder / ".tavrel-package-1"));
    // One still being written stays.
    PendingFolder second;
    ASSERT_TRUE(second.Open((folder / "second").string()));
    // The first pending folder is still being written, so the second Open leaves it in place.
    EXPECT_TRUE(fs::exists(writing.Path()));
    samplegen::WriteFile(fs::path(writing.Path()) / "a.txt", {'a'});
    // Commit moves the pending folder's contents to the final name "first".
    ASSERT_TRUE(writing.Commit({}));
    EXPECT_TRUE(fs::exists(folder / "first" / "a.txt"));
    // Never onto a folder made meanwhile, even an empty one.
    fs::create_directory(folder / "second");
    // "second" now exists, so the commit fails and leaves it empty.
    EXPECT_FALSE(second.Commit({}));
    EXPECT_TRUE(fs::is_empty(folder / "second"));
    // No hidden pending folder is left after either commit.
    EXPECT_TRUE(NothingHiddenIn(folder));
}

}  // namespace
}  // namespace tavrel
