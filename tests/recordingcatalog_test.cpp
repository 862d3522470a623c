/*
 * Tests RecordingCatalog and the free functions beside it: the camera's naming rules and lock
 * flags, the folder walk, grouping into runs, selection, how much a scan reads, parallel scans,
 * unreadable folders, resolution names and creating nested folders. The CatalogTest fixture binds
 * fake row views and a fake owner that all write into one CallLog, so tests can check the order in
 * which the catalog notifies its views. Recordings are generated with samplegen into fresh
 * folders. Scan reduces a whole scan to a ScanOutcome, which lets scans with different reader
 * counts be compared with a single ==.
 */
#include "recordingcatalog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "benchfolder.h"
#include "directorypath.h"
#include "drivetelemetry.h"
#include "fakeviews.h"
#include "readcounter.h"
#include "testsupport.h"
#include "unlistablefolder.h"
#include "windowedfile.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::WallClock;

class CatalogTest : public ::testing::Test {
protected:
    // The views are bound first and the log is then cleared, so each test's expected calls begin
    // after binding.
    void SetUp() override {
        m_catalog.InitCatalog(&m_runs, &m_recordings, &m_owner);
        m_catalog.BindVideoSurface(&m_owner);
        m_log.Clear();
    }

    // A valid recording of `seconds` seconds starting at `start`.
    static void Record(const fs::path& path, int seconds, const WallClock& start,
                       bool withGps = false) {
        samplegen::RecordingRecipe recipe = test::ShortRecording(seconds, start);
        // One GPS rate word and two GPS entries are enough for the catalog to report HasGps.
        if (withGps) {
            recipe.gpsRateWord = 1;
            recipe.gps.resize(2);
        }
        test::WriteRecording(path, samplegen::BuildRecording(recipe));
    }

    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (const RecordingEntry& entry : m_catalog.Files()) {
            // Root-level entries have an empty relativeFolder and nested ones end in '/', which
            // gives names such as "MOVIE/FILE0001.AVI".
            names.push_back(entry.relativeFolder + entry.name);
        }
        return names;
    }

    test::CallLog m_log;
    // Bound views outlive the catalog, which says goodbye to them.
    test::FakeRows m_runs{&m_log, "runs"};
    test::FakeRows m_recordings{&m_log, "recordings"};
    test::FakeOwner m_owner{&m_log};
    RecordingCatalog m_catalog;
};

TEST(RecordingName, FollowsTheCameraNamingRules) {
    const fs::path folder = test::FreshFolder("names");
    struct Case {
        const char* name;
        bool accepted;
    };
    // Taken together, the cases pin the rule down: for ".AVI" the stem has four characters from
    // letters, digits, '_' or '-', followed by exactly four digits; other extensions are left to
    // the reader.
    for (const Case c : {
             Case{"FILE0001.AVI", true}, Case{"EVGS0001.AVI", true}, Case{"a_-z0001.AVI", true},
             Case{"FILE0001.MOV", true},   // left to the reader
             Case{"FILE00001.avi", true},  // the 8.3 rule is for ".AVI" only
             Case{"FILE0001", true}, Case{"FILE001.AVI", false}, Case{"FILE00001.AVI", false},
             Case{"FI E0001.AVI", false}, Case{"ABCDEFGH.AVI", false}, Case{"FILE000", false},
             Case{"\xC3\x84"
                  "BC0001.AVI",
                  false},  // a letter beyond ASCII
         }) {
        // The folder is passed because the same result also carries lock flags that are read from
        // the file itself.
        EXPECT_EQ(IsRecordingName(folder.string(), c.name).accepted, c.accepted) << c.name;
    }
}

TEST(RecordingName, ReadOnlyFilesCarryTheCameraLock) {
    const fs::path folder = test::FreshFolder("locks");
    for (const char* name : {"EVGS0012.AVI", "FILE0012.AVI", "FILE0013.AVI"}) {
        samplegen::WriteFile(folder / name, {0});
    }
    test::MakeReadOnly(folder / "EVGS0012.AVI");
    test::MakeReadOnly(folder / "FILE0012.AVI");
    // A read-only file is LOCK_EVENT when its name starts with EVGS and LOCK_OTHER otherwise; a
    // writable one carries no flags.
    EXPECT_EQ(IsRecordingName(folder.string(), "EVGS0012.AVI").lockFlags, LOCK_EVENT);
    EXPECT_EQ(IsRecordingName(folder.string(), "FILE0012.AVI").lockFlags, LOCK_OTHER);
    EXPECT_EQ(IsRecordingName(folder.string(), "FILE0013.AVI").lockFlags, 0u);
    // Attributes that cannot be read count as read-only.
    EXPECT_EQ(IsRecordingName(folder.string(), "FILE0014.AVI").lockFlags, LOCK_OTHER);
}

TEST_F(CatalogTest, ScansKeepsAndLeavesOutAsTheCameraMeans) {
    const fs::path root = test::FreshFolder("scan");
    const WallClock start{2012, 5, 1, 10, 0, 0};
    // The files are written out of time order: the root file starts at +60 s, while the ones in
    // MOVIE start at 0 and at +120 s.
    Record(root / "FILE0002.AVI", 60, start.Plus(60), true);
    Record(root / "MOVIE" / "FILE0001.AVI", 60, start);
    Record(root / "MOVIE" / "EVGS0003.AVI", 60, start.Plus(120));
    test::MakeReadOnly(root / "MOVIE" / "EVGS0003.AVI");
    Record(root / "FILE001.AVI", 60, start);                        // bad name
    samplegen::WriteFile(root / "FILE0009.AVI", {'x'});             // not a recording
    Record(root / ".FILE0004.AVI", 60, start);                      // hidden file
    Record(root / ".hidden" / "FILE0005.AVI", 60, start);           // inside a hidden folder
    // A named pipe; a reader that opened it for reading would wait for a writer, so the walk has
    // to skip it by its type.
    ASSERT_EQ(::mkfifo((root / "FILE0006.AVI").c_str(), 0644), 0);  // neither file nor folder

    // The result is 1 when the folder was read and 0 when it could not be, as the missing-folder
    // test shows.
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);

    // The listing follows start time (0, +60, +120), not the order of the walk.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"MOVIE/FILE0001.AVI", "FILE0002.AVI",
                                                       "MOVIE/EVGS0003.AVI"}));
    // rootFolder keeps its trailing slash, so root plus relativeFolder plus name makes a full
    // path.
    EXPECT_EQ(m_catalog.Files()[0].rootFolder, root.string() + "/");
    EXPECT_EQ(m_catalog.Files()[2].lockFlags, LOCK_EVENT);
    // The five are FILE0002, FILE001, FILE0009 and the two in MOVIE; the hidden entries and the
    // pipe are not counted.
    EXPECT_EQ(m_catalog.ScanCount(), 5);  // every visible file, accepted or not
    // The counter is shown once per counted file, starting at 0.
    EXPECT_EQ(m_owner.counters, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(m_catalog.HasGps());
    // The lists hear of the emptied catalog, and once of the new rows.
    EXPECT_EQ(m_log.Calls(), (std::vector<std::string>{"runs reset", "recordings reset", "map on",
                                                       "runs reset", "recordings reset"}));
    EXPECT_EQ(m_runs.unpairedResets + m_recordings.unpairedResets, 0);

    ASSERT_EQ(m_catalog.Groups().size(), 1u);
    const RecordingGroup& run = m_catalog.Groups()[0];
    // The three one-minute recordings follow each other with no gap, so they form one run of 3 ×
    // 60000 ms; EVGS0003's lock gives the run LOCK_EVENT.
    EXPECT_EQ(run.count, 3);
    EXPECT_EQ(run.totalLengthMs, 180000u);
    EXPECT_EQ(run.lockFlags, LOCK_EVENT);
    ASSERT_EQ(m_catalog.FileRows().size(), 3u);
    // Row 2 is the third recording of run 0, and it is also recording 2 overall.
    EXPECT_EQ(m_catalog.FileRows()[2].indexInGroup, 2);
    EXPECT_EQ(m_catalog.FileRows()[2].recordingIndex, 2);
}

TEST_F(CatalogTest, GroupsConsecutiveRecordingsWithTwoSecondsEitherSide) {
    struct Case {
        int secondStartsAfter;  // seconds after the first recording started (it lasts 60)
        bool sameGroup;
    };
    // The first recording ends at 60 s. A second starting at 62 leaves a 2 s gap and one at 58
    // overlaps by 2 s, so both join; 63 and 57 miss by 3 s, and 50 is further off.
    for (const Case c :
         {Case{62, true}, Case{63, false}, Case{58, true}, Case{57, false}, Case{50, false}}) {
        const fs::path root = test::FreshFolder("groups");
        const WallClock start{2012, 5, 1, 10, 0, 0};
        Record(root / "FILE0001.AVI", 60, start);
        Record(root / "FILE0002.AVI", 60, start.Plus(c.secondStartsAfter));
        ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
        EXPECT_EQ(m_catalog.Groups().size(), c.sameGroup ? 1u : 2u) << c.secondStartsAfter;
        // Recording 1 is the later one, so it sits in run 1 only when the two are split.
        EXPECT_EQ(m_catalog.GroupOfRecording(1), c.sameGroup ? 0 : 1);
    }
}

TEST_F(CatalogTest, UndatedRecordingsSortFirstInGroupsOfTheirOwn) {
    const fs::path root = test::FreshFolder("undated");
    Record(root / "FILE0001.AVI", 60, WallClock{2012, 5, 1, 10, 0, 0});
    for (const char* name : {"FILE0002.AVI", "FILE0003.AVI"}) {
        samplegen::RecordingRecipe recipe = test::ShortRecording(5, WallClock{});
        // Without the date text, the reader leaves startTime at 0.
        recipe.iditText.reset();
        test::WriteRecording(root / name, samplegen::BuildRecording(recipe));
    }
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    ASSERT_EQ(m_catalog.Files().size(), 3u);
    // A start time of 0 sorts both undated recordings ahead of the dated one.
    EXPECT_EQ(m_catalog.Files()[0].info.startTime, 0);
    EXPECT_EQ(m_catalog.Files()[1].info.startTime, 0);
    EXPECT_EQ(m_catalog.Files()[2].name, "FILE0001.AVI");
    // Each undated recording gets a run of its own, even though their equal start times would
    // otherwise fall within two seconds of each other.
    EXPECT_EQ(m_catalog.Groups().size(), 3u);
    EXPECT_FALSE(m_catalog.HasGps());
    // The two resets come first and the map call third; with no GPS in the folder, it is turned
    // off.
    EXPECT_EQ(m_log.Calls()[2], "map off");
}

TEST_F(CatalogTest, SelectionMovesTheHighlightAndRefusesBadIndexes) {
    const fs::path root = test::FreshFolder("select");
    const WallClock start{2012, 5, 1, 10, 0, 0};
    Record(root / "FILE0001.AVI", 60, start);
    Record(root / "FILE0002.AVI", 60, start.Plus(60));
    // Starting an hour later, the third recording begins a second run, so the runs are {0, 1} and
    // {2}.
    Record(root / "FILE0003.AVI", 60, start.Plus(3600));
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);

    EXPECT_EQ(m_catalog.CurrentFile(), -1);
    // With nothing selected, the next recording is the first one.
    EXPECT_EQ(m_catalog.NextRecordingIndex(), 0);
    ASSERT_TRUE(m_catalog.SelectRecording(2));
    EXPECT_EQ(m_catalog.CurrentGroup(), 1);
    // A recording made current is brought into view; a run made current is not.
    m_log.Clear();
    // Selecting the recording that is already current still tells both views to bring it into
    // view.
    ASSERT_TRUE(m_catalog.SelectRecording(2));
    EXPECT_EQ(m_log.Calls(),
              (std::vector<std::string>{"runs current shown", "recordings current shown"}));
    EXPECT_EQ(m_catalog.NextRecordingIndex(), 0);  // after the last comes the first
    EXPECT_EQ(m_catalog.CurrentPath(), root.string() + "/FILE0003.AVI");

    // -1 and 3 fall outside the three recordings, and -2 and 2 fall outside the two runs; the
    // current file stays at 2.
    for (const int bad : {-1, 3}) {
        EXPECT_FALSE(m_catalog.SelectRecording(bad));
        EXPECT_FALSE(m_catalog.SelectGroup(bad - 1));
        EXPECT_EQ(m_catalog.CurrentFile(), 2);
    }
    EXPECT_EQ(m_log.Calls().size(), 2u) << "a refused index tells nothing";
    // Selecting a run makes its first recording current and tells the recordings list without
    // "shown".
    ASSERT_TRUE(m_catalog.SelectGroup(0));
    EXPECT_EQ(m_catalog.CurrentFile(), 0);
    EXPECT_EQ(m_catalog.CurrentGroup(), 0);
    EXPECT_EQ(m_log.Calls().back(), "recordings current");
    EXPECT_EQ(m_catalog.NextRecordingIndex(), 1);
    EXPECT_EQ(m_catalog.GroupOfRecording(-1), -1);
    EXPECT_EQ(m_catalog.GroupOfRecording(3), -1);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_catalog.CurrentVideoSize(width, height));
    // Record sets no frame size, so this is the size test::ShortRecording gives.
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);

    EXPECT_FALSE(m_catalog.AnyGroupChecked());
    EXPECT_TRUE(m_catalog.SetGroupChecked(1, true));
    // With two runs, index 2 is refused just like -1.
    EXPECT_FALSE(m_catalog.SetGroupChecked(2, true));
    EXPECT_FALSE(m_catalog.SetGroupChecked(-1, true));
    EXPECT_TRUE(m_catalog.AnyGroupChecked());
    EXPECT_FALSE(m_catalog.Groups()[0].checked);
    EXPECT_TRUE(m_catalog.Groups()[1].checked);
    // Listed again, the runs start unticked.
    m_catalog.Relist();
    EXPECT_FALSE(m_catalog.AnyGroupChecked());
}

TEST_F(CatalogTest, MissingFolderLeavesTheCatalogEmpty) {
    // A folder that does not exist returns 0, resets both lists and leaves the map untouched.
    EXPECT_EQ(m_catalog.FillFromFolder(test::FreshFolder("gone").string() + "/nothing"), 0);
    EXPECT_TRUE(m_catalog.Files().empty());
    EXPECT_EQ(m_log.Calls(), (std::vector<std::string>{"runs reset", "recordings reset"}));
    int width = 0;
    int height = 0;
    EXPECT_FALSE(m_catalog.CurrentVideoSize(width, height));
    // An empty catalog has no next recording to offer.
    EXPECT_EQ(m_catalog.NextRecordingIndex(), -1);
}

TEST_F(CatalogTest, WalkStopsFortyLevelsDownAndNeverFollowsFolderLinks) {
    const fs::path root = test::FreshFolder("deep");
    const WallClock start{2012, 5, 1, 10, 0, 0};
    samplegen::RecordingRecipe recipe = test::ShortRecording(60, start);
    const std::vector<std::uint8_t> bytes = samplegen::BuildRecording(recipe).Serialize();
    fs::path folder = root;
    // Levels 0 through 45 each get a copy of the same bytes, which makes the file 46 folders deep
    // the deepest.
    for (int level = 0; level <= 45; ++level) {
        samplegen::WriteFile(folder / "FILE0001.AVI", bytes);
        folder /= "D";
    }
    // D/LOOP points back at the root, so a walk that followed folder links would never end.
    fs::create_directory_symlink("..", root / "D" / "LOOP");
    fs::create_symlink(root / "FILE0001.AVI", root / "LINK0001.AVI");

    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    // The root and 40 nested levels; the link to a file counts as a file.
    EXPECT_EQ(m_catalog.Files().size(), 42u);
    std::map<std::size_t, int> depths;
    for (const RecordingEntry& entry : m_catalog.Files()) {
        // Each level adds "D/", two characters, so half of relativeFolder's length is the depth:
        // 40 at the deepest.
        ++depths[entry.relativeFolder.size() / 2];
    }
    EXPECT_EQ(depths.rbegin()->first, 40u);
}

// Three one-minute recordings, each with an index of 57.6 KB between its
// video and its telemetry.
fs::path MakeCardOfMinuteRecordings(const std::string& name) {
    // MakeBenchFolder lays out the card; the small frame size keeps the files small.
    const fs::path root = test::FreshFolder(name);
    samplegen::BenchFolderOptions options;
    options.count = 3;
    options.width = 32;
    options.height = 24;
    options.framesPerSecond = 30;
    samplegen::MakeBenchFolder(root, options);
    return root;
}

TEST_F(CatalogTest, ScanReadsOnlyTheHeadersAndTelemetryOfEachRecording) {
    // Cards sit in USB readers where every read is a round trip and every
    // byte crosses the reader: the walk reads the headers, the index's chunk
    // header and the telemetry behind the index, in three reads, and never
    // the index or the movie data it jumps over.
    const fs::path root = MakeCardOfMinuteRecordings("reads");

    // ReadCounter resets its counts when it is built, so the checks below cover the scan alone.
    const test::ReadCounter counter;
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    ASSERT_EQ(m_catalog.Files().size(), 3u);
    // At most three reads and 12 KiB per recording; reading the 57.6 KB index would break the byte
    // limit.
    EXPECT_LE(counter.Reads(), 3 * 3);
    EXPECT_LE(counter.Bytes(), 3 * 12 * 1024u);
    for (const RecordingEntry& entry : m_catalog.Files()) {
        EXPECT_GT(entry.info.lengthMs, 59000u);
        EXPECT_NE(entry.info.gpsOffset, 0u);
        EXPECT_NE(entry.info.gsensorOffset, 0u);
        // By default the scan keeps no telemetry.
        EXPECT_EQ(entry.telemetry, nullptr);
    }
}

TEST_F(CatalogTest, ScanThatKeepsTheTelemetryReadsNothingMore) {
    // Work over a whole card takes each recording's telemetry from the reads
    // the scan makes anyway: the same as the payloads a load reads on its
    // own, with the samples held as the camera wrote them until decoded.
    const fs::path root = MakeCardOfMinuteRecordings("reads-telemetry");

    // Telemetry is kept only after this call, which comes before the scan.
    m_catalog.SetScanKeepsTelemetry(TelemetryToKeep::StatisticsAndEvents);
    const test::ReadCounter counter;
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    ASSERT_EQ(m_catalog.Files().size(), 3u);
    // Keeping the telemetry must stay within the same limits as the plain scan.
    EXPECT_LE(counter.Reads(), 3 * 3);
    EXPECT_LE(counter.Bytes(), 3 * 12 * 1024u);
    for (int i = 0; i < 3; ++i) {
        const RecordingEntry& entry = m_catalog.Files()[i];
        // This separate read happens after the counts were checked, so it does not affect them.
        const std::optional<TelemetryPayloads> alone =
            ReadTelemetryPayloads(m_catalog.PathOf(i), entry.info, Payloads::GpsAndGSensor);
        ASSERT_TRUE(alone);
        ASSERT_NE(entry.telemetry, nullptr);
        // Before Decoded() is called, the kept telemetry holds no decoded samples.
        EXPECT_TRUE(entry.telemetry->telemetry.Samples().empty());
        const DriveTelemetry kept = entry.telemetry->telemetry.Decoded();
        const DriveTelemetry loaded(entry.info, *alone);
        ASSERT_EQ(kept.Fixes().size(), 60u);
        ASSERT_EQ(kept.Samples().size(), loaded.Samples().size());
        ASSERT_FALSE(loaded.Samples().empty());
        for (std::size_t j = 0; j < loaded.Samples().size(); ++j) {
            const TimedAcceleration& from = kept.Samples()[j];
            const TimedAcceleration& read = loaded.Samples()[j];
            // Each field is compared exactly, because both sides decode the same bytes.
            EXPECT_TRUE(from.g.x == read.g.x && from.g.y == read.g.y && from.g.z == read.g.z &&
                        from.timeMs == read.timeMs && from.usable == read.usable)
                << j;
        }
        for (std::size_t j = 0; j < loaded.Fixes().size(); ++j) {
            EXPECT_EQ(kept.Fixes()[j].point.latitude, loaded.Fixes()[j].point.latitude);
            EXPECT_EQ(kept.Fixes()[j].speedKmh, loaded.Fixes()[j].speedKmh);
        }
    }
}

// Everything a scan leaves in the catalog and tells its views, to compare
// scans with: the recordings, runs and rows field by field, in order, and
// the counter with the thread that was shown each count.
struct ScanOutcome {
    // This is FillFromFolder's return value.
    int result = 0;
    std::vector<std::string> files;
    std::vector<std::string> groups;
    std::vector<std::string> rows;
    std::vector<int> counters;
    // These are the threads that called ShowScanCounter; a scan with reader threads must match the
    // single calling thread of the one-at-a-time scan.
    std::set<std::thread::id> counterThreads;
    std::vector<std::string> unreadable;
    bool hasGps = false;

    // A failed EXPECT_EQ on the outcome compares every field, in order.
    bool operator==(const ScanOutcome&) const = default;
};

// Only ShowScanCounter is overridden; it records each count and the thread that delivered it.
class RecordingSurface : public VideoSurfaceView {
public:
    void ShowScanCounter(int count) override {
        counters.push_back(count);
        threads.insert(std::this_thread::get_id());
    }
    std::vector<int> counters;
    std::set<std::thread::id> threads;
};

ScanOutcome Scan(const fs::path& root, int readers) {
    RecordingSurface surface;
    // A fresh catalog for each call, bound to the surface alone, so scans do not share state.
    RecordingCatalog catalog;
    catalog.BindVideoSurface(&surface);
    catalog.SetScanReaders(readers);

    ScanOutcome outcome;
    outcome.result = catalog.FillFromFolder(root.string());
    for (const RecordingEntry& e : catalog.Files()) {
        const RecordingInfo& i = e.info;
        std::ostringstream text;
        // Every field goes into one line, so a mismatch shows the whole entry.
        text << e.groupStart << ' ' << e.lockFlags << ' ' << e.rootFolder << '|' << e.relativeFolder
             << '|' << e.name << ' ' << i.gpsOffset << ' ' << i.gpsSize << ' ' << i.gsensorOffset
             << ' ' << i.gsensorSize << ' ' << i.videoWidth << 'x' << i.videoHeight << ' '
             << i.startTime << ' ' << i.lengthSeconds << ' ' << i.lengthMs << ' ' << i.fileSize
             << ' ' << i.gpsRateWord << ' ' << i.gsensorRateWord;
        outcome.files.push_back(text.str());
    }
    for (const RecordingGroup& g : catalog.Groups()) {
        outcome.groups.push_back(std::to_string(g.number) + ' ' + std::to_string(g.first) + ' ' +
                                 std::to_string(g.count) + ' ' + std::to_string(g.totalLengthMs) +
                                 ' ' + std::to_string(g.totalSize) + ' ' +
                                 std::to_string(g.lockFlags));
    }
    for (const FileRow& row : catalog.FileRows()) {
        // The run, the position within the run and the recording index of each row.
        outcome.rows.push_back(std::to_string(row.groupNumber) + ' ' +
                               std::to_string(row.indexInGroup) + ' ' +
                               std::to_string(row.recordingIndex));
    }
    outcome.counters = surface.counters;
    outcome.counterThreads = surface.threads;
    outcome.unreadable = catalog.UnreadableFolders();
    outcome.hasGps = catalog.HasGps();
    return outcome;
}

TEST(CatalogScan, ReadingThreadsGiveTheOneAtATimeCatalog) {
    // A card of good, damaged, rejected, hidden and locked files in nested
    // folders, with more recordings than the threads keep in flight, and
    // undated recordings whose equal start times leave their order to the walk.
    const fs::path root = test::FreshFolder("parallel");
    samplegen::SampleFolderOptions small;
    small.width = 32;
    small.height = 24;
    small.framesPerSecond = 1;
    small.secondsPerRecording = 30;
    samplegen::MakeSampleFolder(root, small);
    const WallClock start{2012, 7, 1, 9, 0, 0};
    // For example, i = 0 gives 100MEDIA/DEEP/ER/EVGS0500.AVI: read-only, undated, with GPS, and
    // cut in half.
    for (int i = 0; i < 150; ++i) {
        const fs::path folder =
            root / ("1" + std::to_string(i % 3) + "0MEDIA") / (i % 5 == 0 ? "DEEP/ER" : "");
        char name[16];
        // "EVGS" or "FILE", four digits (500 to 649) and ".AVI" make 12 characters, which fits in
        // 16.
        std::snprintf(name, sizeof name, "%s%04d.AVI", i % 7 == 0 ? "EVGS" : "FILE", i + 500);
        // Lengths of 2 to 5 seconds, with starts 37 seconds apart.
        samplegen::RecordingRecipe recipe = test::ShortRecording(2 + i % 4, start.Plus(37 * i));
        recipe.width = 32;
        recipe.height = 24;
        if (i % 11 == 0) {
            recipe.iditText.reset();  // undated
        }
        if (i % 13 == 0) {
            recipe.gpsRateWord = 1;
            recipe.gps.resize(3);
        }
        std::vector<std::uint8_t> bytes = samplegen::BuildRecording(recipe).Serialize();
        if (i % 17 == 0) {
            bytes.resize(bytes.size() / 2);  // cut off: rejected by the reader
        }
        samplegen::WriteFile(folder / name, bytes);
        if (i % 7 == 0) {
            test::MakeReadOnly(folder / name);
        }
    }
    // Links and pipes are placed inside the nested folders as well, not only at the root.
    fs::create_symlink(root / "FILE0001.AVI", root / "100MEDIA" / "LINK0001.AVI");
    ASSERT_EQ(::mkfifo((root / "110MEDIA" / "FILE0900.AVI").c_str(), 0644), 0);

    // Zero readers gives the one-at-a-time scan that every other scan is measured against.
    const ScanOutcome oneAtATime = Scan(root, 0);
    ASSERT_EQ(oneAtATime.result, 1);
    ASSERT_GT(oneAtATime.files.size(), 120u);
    // Every visible file: those above, the sample card's twelve and the link.
    EXPECT_EQ(oneAtATime.counters.size(), 150u + 12 + 1);
    // Without readers, every count is shown on the calling thread.
    EXPECT_EQ(oneAtATime.counterThreads, std::set{std::this_thread::get_id()});
    for (std::size_t i = 0; i < oneAtATime.counters.size(); ++i) {
        // The counts go up by one at a time, starting at 0.
        ASSERT_EQ(oneAtATime.counters[i], static_cast<int>(i));
    }
    // Each reader count is repeated three times because thread timing varies from run to run;
    // equal outcomes mean the same order, the same undated ties and the same sequence of counters.
    for (const int readers : {1, 3, RecordingScanner::kDefaultReaders, 32}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << readers << " readers, round " << round);
            EXPECT_EQ(Scan(root, readers), oneAtATime);
        }
    }
}

TEST_F(CatalogTest, AFolderThatCannotBeListedIsNamedAndTheRestIsRead) {
    // Root can list any folder whatever its mode, so the listing fails here
    // through the walk's own opening of listings.
    const fs::path root = test::FreshFolder("unlistable");
    const WallClock start{2012, 5, 1, 10, 0, 0};
    Record(root / "FILE0001.AVI", 60, start);
    Record(root / "MOVIE" / "FILE0002.AVI", 60, start.Plus(60));
    Record(root / "MOVIE" / "INNER" / "FILE0003.AVI", 60, start.Plus(120));
    Record(root / "OTHER" / "FILE0004.AVI", 60, start.Plus(180));
    struct Case {
        const char* unlistable;
        const char* named;
        int result;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        // The opened folder itself: as though it did not exist.
        {"/unlistable/", "", 0, {}},
        // One below it: everything else, the folders below it included.
        {"/MOVIE/", "MOVIE/", 1, {"FILE0001.AVI", "OTHER/FILE0004.AVI"}},
        {"/INNER/",
         "MOVIE/INNER/",
         1,
         {"FILE0001.AVI", "MOVIE/FILE0002.AVI", "OTHER/FILE0004.AVI"}},
    };
    // The suffix chooses which folder's listing fails; an empty suffix makes every folder listable
    // again.
    test::ScopedUnlistableFolder unlistable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlistable);
        unlistable.SetSuffix(c.unlistable);
        m_log.Clear();
        // Both the one-at-a-time and the threaded walk must name the same folder and list the same
        // files.
        for (const int readers : {0, RecordingScanner::kDefaultReaders}) {
            m_catalog.SetScanReaders(readers);
            EXPECT_EQ(m_catalog.FillFromFolder(root.string()), c.result);
            EXPECT_EQ(ListedNames(), c.listed);
            // When the root itself fails, named is empty, so the name is the root followed by '/'.
            EXPECT_EQ(m_catalog.UnreadableFolders(),
                      std::vector<std::string>{root.string() + "/" + c.named});
        }
        // Like a missing folder, an unreadable one leaves the map as it was.
        const bool mapTold = std::count(m_log.Calls().begin(), m_log.Calls().end(), "map off") != 0;
        // The map is told only when the scan returns 1.
        EXPECT_EQ(mapTold, c.result == 1);
    }
    unlistable.SetSuffix({});
    // With the suffix cleared, all four recordings are found and nothing is named unreadable.
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    EXPECT_EQ(m_catalog.Files().size(), 4u);
    EXPECT_TRUE(m_catalog.UnreadableFolders().empty());
}

TEST(ResolutionName, NamesKnownSizes) {
    struct Case {
        int width;
        int height;
        const char* name;
    };
    // Both 2048-wide heights map to QXGA; an unknown size falls back to "WxH", and a size that is
    // not positive gives an empty name.
    for (const Case c : {Case{1920, 1080, "1080p HD"}, Case{1440, 1080, "1080p"},
                         Case{2048, 1600, "QXGA"}, Case{2048, 1536, "QXGA"},
                         Case{1000, 500, "1000x500"}, Case{0, 480, ""}, Case{-1, -1, ""}}) {
        EXPECT_EQ(ResolutionName(c.width, c.height), c.name) << c.width << "x" << c.height;
    }
}

TEST(MakeDirectoryPath, CreatesEveryLevelAndTellsWhetherTheLastWasNew) {
    const fs::path root = test::FreshFolder("mkdir");
    const std::string path = (root / "GPSLOG" / "2012" / "05").string();
    // It returns true because the last level, "05", was created by this call.
    EXPECT_TRUE(MakeDirectoryPath(path));
    EXPECT_TRUE(fs::is_directory(path));
    // The trailing slash names the same folder, which already exists.
    EXPECT_FALSE(MakeDirectoryPath(path + "/"));  // exists already
    EXPECT_FALSE(MakeDirectoryPath(""));
    samplegen::WriteFile(root / "file", {0});
    // A level that is a plain file stops the creation, and the call returns false.
    EXPECT_FALSE(MakeDirectoryPath((root / "file" / "below").string()));
}

}  // namespace
}  // namespace tavrel
