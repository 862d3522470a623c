/*
 * Table-driven and standalone tests for AviRecordingReader. Each test builds a synthetic AVI from
 * a RecordingRecipe with samplegen, may edit the resulting RIFF tree, writes it to a fresh folder
 * and reads it back with ReadRecording. It then checks the return code (0 or -1) and the
 * RecordingInfo fields. The cases cover how the start time is chosen between IDIT text and GPS
 * clocks, telemetry sizes and rate words, and malformed or truncated headers. They also cover
 * declared sizes near 2^32, zero-filled tails that must be read with a bounded number of reads,
 * and the word-by-word walk over unknown chunks.
 */
#include "avirecordingreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "readcounter.h"
#include "telemetryfile.h"
#include "testsupport.h"

namespace tavrel {
namespace {

using samplegen::GpsFix;
using samplegen::RecordingRecipe;
using samplegen::RiffNode;
using samplegen::WallClock;

// Writes value little-endian into four bytes starting at offset, lowest byte first, so offset + 4
// must not exceed bytes.size(). For example, 1000000 (0x000F4240) becomes 40 42 0F 00.
void SetLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Copies the string's characters without a terminator, so a chunk built from it declares exactly
// text.size() bytes.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// All fixes share one raw position, and only the last one carries a clock. The date-from-GPS cases
// therefore depend on that record's index and the rate word. When clockOfLast is given, count must
// be at least one because back() is used.
std::vector<GpsFix> Fixes(int count, std::optional<WallClock> clockOfLast = std::nullopt) {
    std::vector<GpsFix> fixes(count);
    for (GpsFix& fix : fixes) {
        fix.latitudeRaw = 2503.5;
        fix.longitudeRaw = 12130.25;
    }
    if (clockOfLast) {
        fixes.back().clock = clockOfLast;
    }
    return fixes;
}

// One row of the parameterised table. editSpec runs on the recipe before the file is built, and
// editFile runs on the built RIFF tree before it is written. usable says whether ReadRecording
// must return -1 and leave info untouched. check adds assertions that run only for usable files.
struct ReaderCase {
    const char* name;
    std::function<void(RecordingRecipe&)> editSpec;
    std::function<void(RiffNode&)> editFile;
    bool usable;
    std::int64_t startTime;  // checked when usable
    std::function<void(const RecordingInfo&)> check;
};

// The start clock given to ShortRecording. Cases that leave the recipe's date alone expect exactly
// this time as startTime.
const WallClock kMay1{2012, 5, 1, 10, 20, 30};

std::vector<ReaderCase> Cases() {
    // A generic lambda, so the same object converts to both std::function<void(RecordingRecipe&)>
    // and std::function<void(RiffNode&)>.
    const auto none = [](auto&) {};
    const auto noCheck = [](const RecordingInfo&) {};
    return {
        {"IditGivesStartTimeOverGpsTimes",
         [](RecordingRecipe& s) {
             s.gpsRateWord = 1;
             // The recipe's IDIT (kMay1) is kept while the GPS clock says 2013, so the expected
             // 2012 start shows the IDIT wins.
             s.gps = Fixes(3, WallClock{2013, 1, 2, 3, 4, 5});
         },
         none, true, test::UtcSeconds(2012, 5, 1, 10, 20, 30), noCheck},
        {"ClassicIditLeavesStartToGpsAtRate1",
         [](RecordingRecipe& s) {
             s.iditText = "TUE MAY 01 10:20:30 2012";
             s.gpsRateWord = 1;
             // The classic IDIT text does not set the start here. Six fixes at one record a second
             // put index 5 at 10:00:05, so the first record and the start are at 10:00:00.
             s.gps = Fixes(6, WallClock{2012, 5, 1, 10, 0, 5});
         },
         none, true, test::UtcSeconds(2012, 5, 1, 10, 0, 0), noCheck},
        {"GpsAtRate5DatesRecord12ThreeSecondsIn",
         [](RecordingRecipe& s) {
             s.iditText.reset();
             s.gpsRateWord = 5;
             // At rate 5, record index 12 is 12 / 5 = 2 whole seconds in. Its clock of 10:00:05
             // therefore dates the start at 10:00:03, as the case name says.
             s.gps = Fixes(13, WallClock{2012, 5, 1, 10, 0, 5});
         },
         none, true, test::UtcSeconds(2012, 5, 1, 10, 0, 3), noCheck},
        {"GpsBeforeAnyRateCountsOneRecordASecond",
         [](RecordingRecipe& s) {
             s.iditText.reset();
             // No rate word is set, so the six fixes count one a second: 10:00:05 minus 5 s gives
             // 10:00:00.
             s.gps = Fixes(6, WallClock{2012, 5, 1, 10, 0, 5});
         },
         none, true, test::UtcSeconds(2012, 5, 1, 10, 0, 0), noCheck},
        {"OutOfRangeIditFieldFallsBackToGps",
         [](RecordingRecipe& s) {
             // Month 13 fails the range check, so this IDIT is rejected and the single fix's
             // 9:00:00 becomes the start.
             s.iditText = "2012-13-01 10:20:30";
             s.gpsRateWord = 1;
             s.gps = Fixes(1, WallClock{2012, 5, 1, 9, 0, 0});
         },
         none, true, test::UtcSeconds(2012, 5, 1, 9, 0, 0), noCheck},
        {"NoDateAnywhereIsStillUsable", [](RecordingRecipe& s) { s.iditText = "no date"; }, none,
         true, 0, noCheck},
        {"LaterBadIditDiscardsGpsTime",
         [](RecordingRecipe& s) {
             // With no IDIT up front, GPS first gives 9:00:00. The unparseable IDIT appended at
             // the end of the file then clears that time, and startTime reads 0.
             s.iditText.reset();
             s.gpsRateWord = 1;
             s.gps = Fixes(1, WallClock{2012, 5, 1, 9, 0, 0});
         },
         [](RiffNode& f) { f.children.push_back(RiffNode::Chunk("IDIT", Bytes("bad date"))); },
         true, 0, noCheck},
        {"LaterGoodIditReplacesGpsTime",
         [](RecordingRecipe& s) {
             s.iditText.reset();
             s.gpsRateWord = 1;
             s.gps = Fixes(1, WallClock{2012, 5, 1, 9, 0, 0});
         },
         [](RiffNode& f) {
             // An IDIT met after the GPS chunk overrides the 9:00:00 taken from it, giving
             // 11:00:00.
             f.children.push_back(RiffNode::Chunk("IDIT", Bytes("2012-05-01 11:00:00")));
         },
         true, test::UtcSeconds(2012, 5, 1, 11, 0, 0), noCheck},
        {"Idit1969CannotBeRepresented",
         [](RecordingRecipe& s) { s.iditText = "1969-12-31 10:00:00"; }, none, false, 0, noCheck},
        {"IditAfter3000CannotBeRepresented",
         [](RecordingRecipe& s) { s.iditText = "3001-01-01 00:00:00"; }, none, false, 0, noCheck},
        {"OversizeIditIsReadFromItsStartAndSkippedWhole",
         [](RecordingRecipe& s) {
             // A 119-byte IDIT. The date is parsed from its first bytes, and the whole chunk is
             // skipped by its declared size.
             s.iditText = "2012-05-01 10:20:30" + std::string(100, ' ');
             // Checked afterwards: the G-sensor rate chunk that follows the oversize IDIT is still
             // found.
             s.gsensorRateWord = 0x020A;
         },
         none, true, test::UtcSeconds(2012, 5, 1, 10, 20, 30),
         [](const RecordingInfo& info) { EXPECT_EQ(info.gsensorRateWord, 0x020Au); }},
        {"GpsRemainderIsSteppedOverFourBytesAtATime", [](RecordingRecipe& s) { s.gps = Fixes(3); },
         [](RiffNode& f) {
             RiffNode* gps = f.Find("gps0");
             gps->payload.insert(gps->payload.end(), 4, 0);  // 100 bytes: 3 records
             // {5, 0, 0, 0} is the little-endian rate word 5. It lies right after the 100-byte GPS
             // payload, which is not a whole number of 32-byte records.
             f.children.push_back(RiffNode::Chunk("gpsa", {5, 0, 0, 0}));
         },
         true, test::UtcSeconds(2012, 5, 1, 10, 20, 30),
         [](const RecordingInfo& info) {
             EXPECT_EQ(info.gpsSize, 100u);
             EXPECT_EQ(info.gpsRateWord, 5u);  // found at offset + 96 + 4
         }},
        {"GsensorRemainderIsLeftToTheStepping", [](RecordingRecipe& s) { s.gsensor.resize(4); },
         [](RiffNode& f) {
             // Declared 13 bytes: four samples and one byte the walk steps
             // over together with the three that follow it.
             RiffNode* gsen = f.Find("gsen");
             gsen->payload.push_back(0);
             gsen->trailing = {0, 0, 0};
             // {10, 2, 0, 0} is 0x020A little-endian, the rate word the check expects once the
             // walk has stepped past the odd-sized gsen chunk.
             f.children.push_back(RiffNode::Chunk("gsea", {10, 2, 0, 0}));
         },
         true, test::UtcSeconds(2012, 5, 1, 10, 20, 30),
         [](const RecordingInfo& info) {
             EXPECT_EQ(info.gsensorSize, 13u);
             EXPECT_EQ(info.gsensorRateWord, 0x020Au);
         }},
        {"HandledIdentifierInsideUnknownChunkIsTaken", none,
         [](RiffNode& f) {
             // The unknown chunk's payload is itself a gpsa chunk of size 4 holding 7. The reader
             // is expected to find it while stepping through the unknown bytes.
             f.children.push_back(
                 RiffNode::Chunk("zzzz", {'g', 'p', 's', 'a', 4, 0, 0, 0, 7, 0, 0, 0}));
         },
         true, test::UtcSeconds(2012, 5, 1, 10, 20, 30),
         [](const RecordingInfo& info) { EXPECT_EQ(info.gpsRateWord, 7u); }},
        {"MoviEndingExactlyAtFileEnd", none,
         [](RiffNode& f) {
             // Drops every chunk after the movi list, so movi ends exactly at the end of the file.
             while (f.children.back().listType != "movi") {
                 f.children.pop_back();
             }
         },
         true, test::UtcSeconds(2012, 5, 1, 10, 20, 30), noCheck},
        {"MoviOverrunByOneByte", none,
         [](RiffNode& f) {
             while (f.children.back().listType != "movi") {
                 f.children.pop_back();
             }
             // One byte more than movi holds makes the list claim to run past the end of the file,
             // which makes the recording unusable.
             f.children.back().declaredSize = f.children.back().ComputedSize() + 1;
         },
         false, 0, noCheck},
        {"AudioOnly",
         [](RecordingRecipe& s) {
             s.withVideo = false;
             // Audio without video is refused.
             s.withAudio = true;
         },
         none, false, 0, noCheck},
        {"NotRiff", none, [](RiffNode& f) { f.id = "RIFX"; }, false, 0, noCheck},
        {"TruncatedInsideHeader", none,
         [](RiffNode& f) {
             // Only the start of the header list survives, sizes intact.
             const std::vector<std::uint8_t> bytes = f.Serialize();
             // Keeps 72 bytes after the original RIFF id and size as a new RIFF payload. The inner
             // lists still declare their full sizes, so the file ends inside the header.
             f = RiffNode::Chunk("RIFF", {bytes.begin() + 8, bytes.begin() + 80});
         },
         false, 0, noCheck},
        {"FrameCountTimesFrameTimeWrapsIn32Bits", none,
         [](RiffNode& f) {
             // 4,295 frames of one second: 4,295,000,000 us wraps to 32,704 us.
             SetLe32(f.Find("avih")->payload, 0, 1000000);
             SetLe32(f.Find("avih")->payload, 16, 4295);
         },
         true, test::UtcSeconds(2012, 5, 1, 10, 20, 30),
         [](const RecordingInfo& info) {
             // 32,704 us truncates to 32 ms and to 0 whole seconds. This is a 32-bit product, not
             // 4,295 s.
             EXPECT_EQ(info.lengthMs, 32u);
             EXPECT_EQ(info.lengthSeconds, 0);
         }},
        {"ZeroFrames", none, [](RiffNode& f) { SetLe32(f.Find("avih")->payload, 16, 0); }, false, 0,
         noCheck},
    };
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

// Each row becomes its own test. The recipe is edited before building and the tree after it,
// matching the two hooks in ReaderCase.
TEST_P(ReaderTable, ReadsAsExpected) {
    const ReaderCase& c = GetParam();
    RecordingRecipe recipe = test::ShortRecording(3, kMay1);
    // Every case also has an audio stream, so the reader must pick out the video stream among
    // several.
    recipe.withAudio = true;
    c.editSpec(recipe);
    RiffNode file = samplegen::BuildRecording(recipe);
    c.editFile(file);
    // A folder per case name, so the parallel cases never share a file.
    const std::string path = test::WriteRecording(test::FreshFolder(c.name) / "FILE0001.AVI", file);

    RecordingInfo info;
    info.fileSize = 12345;  // must stay untouched when the file is refused
    // ReadRecording returns 0 for a usable recording and -1 otherwise.
    const int result = AviRecordingReader().ReadRecording(path, &info);
    if (!c.usable) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(info.fileSize, 12345u);
        return;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(info.startTime, c.startTime);
    // fileSize must be the size on disk, not a size read from the RIFF header.
    EXPECT_EQ(info.fileSize, std::filesystem::file_size(path));
    c.check(info);
}

// The case name becomes the test name, so names must stay valid GoogleTest identifiers: letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Recordings, ReaderTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviRecordingReader, ReportsEveryFieldOfAGeneratedRecording) {
    RecordingRecipe recipe = test::ShortRecording(4, kMay1);
    recipe.width = 320;
    recipe.height = 240;
    recipe.framesPerSecond = 5;
    // At 5 frames a second, 23 frames give 4600 ms and 4 whole seconds.
    recipe.frameCount = 23;  // 4.6 s
    recipe.gpsRateWord = 0x105;
    recipe.gsensorRateWord = 0x20A;
    // 23 GPS records of 32 bytes, matching expected.gpsSize.
    recipe.gps = Fixes(23);
    // 46 G-sensor samples of 3 bytes each.
    recipe.gsensor.resize(46);
    const RiffNode file = samplegen::BuildRecording(recipe);
    const std::string path = test::WriteRecording(test::FreshFolder("fields") / "F.AVI", file);

    // Where the telemetry payloads lie, found independently of the reader.
    const std::vector<std::uint8_t> bytes = file.Serialize();
    // Finds the first occurrence of the four-character id and adds 8 to skip its id and size
    // words. This relies on the id not appearing earlier in the serialized bytes.
    const auto payloadOf = [&](const char* id) {
        const auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
        return static_cast<std::uint64_t>(at - bytes.begin()) + 8;
    };

    RecordingInfo info;
    ASSERT_EQ(AviRecordingReader().ReadRecording(path, &info), 0);
    RecordingInfo expected;
    expected.gpsOffset = payloadOf("gps0");
    expected.gpsSize = 23 * 32;
    expected.gsensorOffset = payloadOf("gsen");
    expected.gsensorSize = 46 * 3;
    expected.videoWidth = 320;
    expected.videoHeight = 240;
    expected.startTime = test::UtcSeconds(2012, 5, 1, 10, 20, 30);
    expected.lengthSeconds = 4;
    expected.lengthMs = 4600;
    expected.fileSize = bytes.size();
    expected.gpsRateWord = 0x105;
    expected.gsensorRateWord = 0x20A;
    // Compares every field at once, so any field the reader sets but this expectation leaves at
    // its default fails the test.
    EXPECT_EQ(info, expected);
}

TEST(AviRecordingReader, DeclaredSizesNearTheTopOfTheRange) {
    // A chunk claiming up to 4 GiB moves the 64-bit position past the end of
    // the file and the walk ends; headers that read a fixed number of bytes
    // ignore the claim. Nothing is read out of bounds (the sanitizer build
    // checks that) and nothing loops.
    struct Case {
        const char* id;
        bool usable;
    };
    // Oversized telemetry, IDIT, avih or hdrl claims still leave a usable file. An oversized strh,
    // or a leading JUNK chunk, makes it unusable.
    for (const Case c :
         {Case{"gps0", true}, Case{"gsen", true}, Case{"gpsa", true}, Case{"IDIT", true},
          Case{"avih", true}, Case{"hdrl", true}, Case{"strh", false}, Case{"JUNK", false}}) {
        // An odd value, a value on the four-byte grid, and the value with only the top bit set
        // (negative if read as a signed 32-bit int).
        for (const std::uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFCu, 0x80000000u}) {
            RecordingRecipe recipe = test::ShortRecording(2, kMay1);
            recipe.gps = Fixes(2);
            recipe.gsensor.resize(4);
            recipe.gpsRateWord = 1;
            RiffNode file = samplegen::BuildRecording(recipe);
            // Find returns null for ids the built file does not contain, which is the JUNK case.
            if (RiffNode* chunk = file.Find(c.id)) {
                chunk->declaredSize = size;
            } else {
                // A junk chunk ahead of the headers hides them all.
                file.children.insert(file.children.begin(), RiffNode::Chunk(c.id, {0, 0, 0, 0}));
                file.children.front().declaredSize = size;
            }
            const std::string path =
                test::WriteRecording(test::FreshFolder("huge") / "FILE0001.AVI", file);
            RecordingInfo info;
            EXPECT_EQ(AviRecordingReader().ReadRecording(path, &info), c.usable ? 0 : -1)
                << c.id << " " << size;
            if (c.usable && std::string(c.id) == "gps0") {
                // The claimed size is reported as is, not clipped to the file.
                EXPECT_EQ(info.gpsSize, size);
            }
        }
    }
}

// A recording with telemetry that ends on a four-byte boundary, and its facts.
struct TelemetryRecording {
    // The built tree, which callers edit and write again.
    RiffNode file;
    // What the reader gave for the unedited file, used as the baseline.
    RecordingInfo info;
};

// Writes the recording into folder and reads it once. EXPECT is used because ASSERT cannot be used
// in a function that returns a value.
TelemetryRecording MakeTelemetryRecording(const std::filesystem::path& folder, bool dated = true) {
    RecordingRecipe recipe = test::ShortRecording(3, kMay1);
    if (!dated) {
        recipe.iditText.reset();
    }
    recipe.gpsRateWord = 1;
    recipe.gsensorRateWord = 0x020A;
    recipe.gps = Fixes(3);
    recipe.gsensor.resize(4);
    TelemetryRecording made{samplegen::BuildRecording(recipe), {}};
    const std::string path = test::WriteRecording(folder / "FILE0001.AVI", made.file);
    EXPECT_EQ(AviRecordingReader().ReadRecording(path, &made.info), 0);
    return made;
}

TEST(AviRecordingReader, ZeroTailsChangeOnlyTheSizeAndAreNotReadToTheirEnd) {
    // What a camera that lost power leaves: a valid recording in a file
    // preallocated up to the FAT32 maximum, the rest never written (sparse
    // here). The walk must give the same facts without reading gigabytes.
    // A claim of gigabytes of GPS records without a date is not searched
    // through for one either: the reads cover at most the longest unknown run
    // and the records searched for a date.
    constexpr int kMostReads =
        (AviRecordingReader::kLongestUnknownRun + kMaxTelemetryPayloadBytes) /
            WindowedFile::kWindowSize +
        4;
    struct Case {
        const char* name;
        std::optional<std::uint32_t> gpsDeclared;
        bool dated;
        std::uint64_t length;
    };
    // 4294967295 is 2^32 - 1, and 4294967292 is the largest multiple of 4 below it. 5ull << 30 is
    // 5 GiB, longer than any 32-bit claim. 0xFFFFFFE0 is a multiple of 32, so the claim is a whole
    // number of GPS records.
    for (const Case c : {Case{"fat32-maximum", std::nullopt, true, 4294967295u},
                         Case{"on-the-grid", std::nullopt, true, 4294967292u},
                         Case{"gps-claiming-4GiB", 0xFFFFFFE0u, true, 5ull << 30},
                         Case{"undated-gps-claiming-4GiB", 0xFFFFFFE0u, false, 5ull << 30}}) {
        const std::filesystem::path folder = test::FreshFolder(c.name);
        TelemetryRecording made = MakeTelemetryRecording(folder, c.dated);
        RecordingInfo expected = made.info;
        if (c.gpsDeclared) {
            // The walk jumps over the claim, past the G-sensor chunk.
            made.file.Find("gps0")->declaredSize = *c.gpsDeclared;
            // The claimed size is reported, and the G-sensor chunk behind it is never reached, so
            // its offset and size stay 0.
            expected.gpsSize = *c.gpsDeclared;
            expected.gsensorOffset = 0;
            expected.gsensorSize = 0;
        }
        const std::string path = test::WriteRecording(folder / "FILE0001.AVI", made.file);
        // Growing the file adds zero bytes after the RIFF data, so only fileSize may differ from
        // the baseline.
        std::filesystem::resize_file(path, c.length);
        expected.fileSize = c.length;

        const test::ReadCounter counter;
        RecordingInfo info;
        ASSERT_EQ(AviRecordingReader().ReadRecording(path, &info), 0) << c.name;
        EXPECT_EQ(info, expected) << c.name;
        // Reading the zero tail window by window would far exceed this bound.
        EXPECT_LE(counter.Reads(), kMostReads) << c.name;
    }
}

TEST(AviRecordingReader, RunsOfUnknownWordsAreSteppedOverOnTheirGrid) {
    // An unknown chunk of `zeros` bytes, then a gpsa chunk: taken where a
    // walk one word at a time meets it, up to the longest run of unknown
    // words (the unknown chunk's identifier and size count in the run).
    constexpr std::uint64_t kRun = AviRecordingReader::kLongestUnknownRun;
    struct Case {
        const char* name;
        std::size_t zeros;
        bool taken;
    };
    // Two zeros put gpsa off the four-byte grid of the walk. The across-windows case spreads the
    // run over more than three windows. kRun - 12 zeros plus the 8-byte unknown header span kRun -
    // 4 bytes, and the gpsa is still taken. Four more zeros reach kRun bytes, and it is not taken.
    for (const Case c : {Case{"adjacent", 0, true}, Case{"off-the-grid", 2, false},
                         Case{"across-windows", 3 * WindowedFile::kWindowSize + 4, true},
                         Case{"longest-run", kRun - 12, true}, Case{"too-long", kRun - 8, false}}) {
        const std::filesystem::path folder = test::FreshFolder(c.name);
        TelemetryRecording made = MakeTelemetryRecording(folder);
        made.file.children.push_back(
            RiffNode::Chunk("zzzz", std::vector<std::uint8_t>(c.zeros, 0)));
        made.file.children.push_back(RiffNode::Chunk("gpsa", {9, 0, 0, 0}));
        const std::string path = test::WriteRecording(folder / "FILE0001.AVI", made.file);

        RecordingInfo info;
        ASSERT_EQ(AviRecordingReader().ReadRecording(path, &info), 0) << c.name;
        // When the appended gpsa is not taken, the rate word stays the recipe's 1.
        EXPECT_EQ(info.gpsRateWord, c.taken ? 9u : 1u) << c.name;
        // Either way, the appended chunks must not disturb the G-sensor facts read earlier in the
        // file.
        EXPECT_EQ(info.gsensorSize, made.info.gsensorSize) << c.name;
    }
}

TEST(AviRecordingReader, MissingFileAndFolderAreUnusable) {
    const std::filesystem::path folder = test::FreshFolder("missing");
    RecordingInfo info;
    // A path that does not exist and a path to a folder both give -1.
    EXPECT_EQ(AviRecordingReader().ReadRecording(folder / "NONE0001.AVI", &info), -1);
    EXPECT_EQ(AviRecordingReader().ReadRecording(folder, &info), -1);
}

}  // namespace
}  // namespace tavrel
