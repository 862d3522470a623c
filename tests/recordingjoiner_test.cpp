/*
 * Tests JoinRecordings by writing generated camera recordings with samplegen, joining them under
 * different requests, and checking the output with AviRecordingReader, the telemetry reader, a
 * walk over its RIFF parts and, when they are installed, ffprobe and ffmpeg. RunJoin writes three
 * back-to-back parts once per suite into s_parts. The whole-run, cut, progress and full-disk tests
 * read those parts and write only into folders of their own. The key-frame, refusal and long-run
 * tests build their own parts. The refusal test snapshots its folder before joining, so each
 * failed join must leave every file there as it was.
 */
#include "recordingjoiner.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "avirecordingreader.h"
#include "byteorder.h"
#include "media.h"
#include "telemetryfile.h"
#include "testsupport.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
namespace sg = samplegen;

constexpr int kPartSeconds = 4;
constexpr int kFramesPerSecond = 5;
const sg::WallClock kDriveStart{2012, 5, 1, 10, 0, 0};

// Part index i starts kPartSeconds * i after kDriveStart, so parts 0, 1 and 2 begin at 0, 4 and 8
// s and follow one another with no gap. At 5 frames a second each part holds 20 frames, 4 GPS
// records and 40 G-sensor samples.
sg::DriveSpec PartDrive(int index) {
    sg::DriveSpec drive;
    drive.driveStart = kDriveStart;
    drive.driveOffsetSeconds = kPartSeconds * index;
    drive.seconds = kPartSeconds;
    drive.width = 160;
    drive.height = 120;
    drive.framesPerSecond = kFramesPerSecond;
    drive.gpsRecordsPerSecond = 1;
    drive.gsensorSamplesPerSecond = 10;
    return drive;
}

// Returns what test::WriteRecording returns, which the tests then use as the part's path.
std::string WritePart(const fs::path& path, const sg::RecordingRecipe& recipe) {
    return test::WriteRecording(path, sg::BuildRecording(recipe));
}

// EXPECT rather than ASSERT: a failed read is recorded with its path, and the test goes on with a
// default RecordingInfo.
RecordingInfo InfoOf(const std::string& path) {
    RecordingInfo info;
    EXPECT_EQ(AviRecordingReader().ReadRecording(path, &info), 0) << path;
    return info;
}

TelemetryPayloads TelemetryOf(const std::string& path) {
    // Reads both GPS and G-sensor payloads, using the header that InfoOf reads from the same file.
    return ReadTelemetryPayloads(path, InfoOf(path), Payloads::GpsAndGSensor).value();
}

// Copies the half-open byte range [from, to). The caller keeps from <= to <= bytes.size().
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

JoinRequest Request(std::vector<std::string> parts, std::string output,
                    std::optional<RunSpan> span = std::nullopt) {
    JoinRequest request;
    request.parts = std::move(parts);
    request.output = std::move(output);
    request.span = span;
    return request;
}

// Both tools must answer -version with status 0, since the tests run ffprobe to inspect and ffmpeg
// to seek.
bool HaveFfmpeg() {
    return test::RunCommand("ffprobe -version").status == 0 &&
           test::RunCommand("ffmpeg -version").status == 0;
}

// What ffprobe says of a file, with every warning it prints.
struct Probe {
    std::string warnings;
    int videoFrames = -1;
    int audioPackets = -1;
    double durationSeconds = -1;
};

// Runs ffprobe several times: once for warnings only, then once for each counted value.
Probe ProbeFile(const std::string& path) {
    Probe probe;
    // The path is quoted for the shell, so a path that holds spaces reaches ffprobe as one
    // argument.
    const std::string quoted = "'" + path + "'";
    // Counting frames and packets makes ffprobe read every packet. Its printed values go to
    // /dev/null, so the captured output is only the warning text.
    probe.warnings = test::RunCommand("ffprobe -v warning -count_frames -count_packets " + quoted +
                                      " -of default=nw=1 -show_entries format=duration >/dev/null")
                         .output;
    // -v quiet with csv=p=0 prints the bare value, which atoi and atof parse. Empty output parses
    // as 0.
    const auto value = [&](const std::string& arguments) {
        return test::RunCommand("ffprobe -v quiet " + arguments + " -of csv=p=0 " + quoted).output;
    };
    probe.videoFrames = std::atoi(
        value("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames").c_str());
    probe.audioPackets = std::atoi(
        value("-count_packets -select_streams a:0 -show_entries stream=nb_read_packets").c_str());
    probe.durationSeconds = std::atof(value("-show_entries format=duration").c_str());
    return probe;
}

// The RIFF parts a file is made of, front to back.
int RiffParts(const std::string& path) {
    // Each RIFF part is 8 header bytes (tag and little-endian size) plus that size. The walk hops
    // from part to part and stops at the first offset that holds no RIFF tag or has fewer than 8
    // bytes left.
    const std::string bytes = test::ReadFileBytes(path);
    int parts = 0;
    for (std::size_t at = 0; at + 8 <= bytes.size() && bytes.compare(at, 4, "RIFF") == 0;
         at += 8 + ReadLe32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4)) {
        ++parts;
    }
    return parts;
}

// Whatever a failed join was given, the folder holds exactly what it held.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    // Maps each file name in the folder, not descending into subfolders, to its full bytes, so two
    // snapshots compare equal only if nothing was added, removed or changed.
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
    }
    return contents;
}

// A run of three consecutive recordings with sound, GPS and G-sensor data,
// written once for the whole suite.
class RunJoin : public ::testing::Test {
protected:
    // Writes FILE0001.AVI to FILE0003.AVI, one for each PartDrive index. The list is
    // heap-allocated and freed in TearDownTestSuite because it is shared statically by every test
    // of the suite.
    static void SetUpTestSuite() {
        const fs::path folder = test::FreshFolder("join-run");
        s_parts = new std::vector<std::string>;
        for (int i = 0; i < 3; ++i) {
            s_parts->push_back(WritePart(folder / ("FILE000" + std::to_string(i + 1) + ".AVI"),
                                         sg::MakeDrivingRecording(PartDrive(i))));
        }
    }
    static void TearDownTestSuite() {
        delete s_parts;
        s_parts = nullptr;
    }

    static std::vector<std::string>* s_parts;
};

std::vector<std::string>* RunJoin::s_parts = nullptr;

TEST_F(RunJoin, JoinedFileIsOneRecordingOfTheWholeRunInOneOrManyRiffParts) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const fs::path folder = test::FreshFolder("join-whole");
    // 3 parts of 4 s at 5 frames a second: 60 frames.
    const int frames = 3 * kPartSeconds * kFramesPerSecond;
    // A small RIFF part size lays out the 300 kB file as a file of gigabytes
    // is: AVIX parts, a standard index in each, the super index over them;
    // so does a part closed at its most chunks, as one of tiny chunks is.
    struct Case {
        std::string name;
        std::uint64_t riffPartBytes;
        std::uint32_t riffPartChunks;
        bool severalParts;
    };
    // A 1 GiB part with 2^20 chunks fits the whole run, so it stays one part. A 64 KiB part size
    // splits it by bytes, and 50 chunks a part splits it by chunk count.
    for (const Case& c :
         {Case{"one-part", std::uint64_t{1} << 30, std::uint32_t{1} << 20, false},
          Case{"parts-of-64k", std::uint64_t{64} << 10, std::uint32_t{1} << 20, true},
          Case{"parts-of-50-chunks", std::uint64_t{1} << 30, 50, true}}) {
        SCOPED_TRACE(c.name);
        JoinRequest request = Request(*s_parts, (folder / (c.name + ".avi")).string());
        request.riffPartBytes = c.riffPartBytes;
        request.riffPartChunks = c.riffPartChunks;
        const JoinResult result = JoinRecordings(request);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.videoFrames, static_cast<std::uint32_t>(frames));
        // More than one RIFF part must appear exactly for the splitting cases.
        EXPECT_EQ(RiffParts(request.output) > 1, c.severalParts) << RiffParts(request.output);

        const RecordingInfo joined = InfoOf(request.output);
        // 3 parts of 4000 ms: 12000 ms, starting when the first part starts.
        EXPECT_EQ(joined.lengthMs, 3u * kPartSeconds * 1000);
        EXPECT_EQ(joined.startTime, InfoOf(s_parts->front()).startTime);
        EXPECT_EQ(joined.videoWidth, 160);
        EXPECT_EQ(joined.gpsRateWord, InfoOf(s_parts->front()).gpsRateWord);
        EXPECT_EQ(joined.gsensorRateWord, InfoOf(s_parts->front()).gsensorRateWord);
        // The joined telemetry must be the parts' payloads laid end to end in run order.
        TelemetryPayloads expected;
        for (const std::string& part : *s_parts) {
            const TelemetryPayloads payloads = TelemetryOf(part);
            expected.gps.insert(expected.gps.end(), payloads.gps.begin(), payloads.gps.end());
            expected.gsensor.insert(expected.gsensor.end(), payloads.gsensor.begin(),
                                    payloads.gsensor.end());
        }
        const TelemetryPayloads telemetry = TelemetryOf(request.output);
        EXPECT_EQ(telemetry.gps, expected.gps);
        EXPECT_EQ(telemetry.gsensor, expected.gsensor);

        const Probe probe = ProbeFile(request.output);
        EXPECT_EQ(probe.warnings, "");
        EXPECT_EQ(probe.videoFrames, frames);
        // Sound is joined whole, so there are three times the packets of one part.
        EXPECT_EQ(probe.audioPackets, 3 * ProbeFile(s_parts->front()).audioPackets);
        // Within one frame time (0.2 s) of the 12 s run.
        EXPECT_NEAR(probe.durationSeconds, 3.0 * kPartSeconds, 1.0 / kFramesPerSecond);
        // Seeking into the last part lands there and decodes.
        const test::CommandResult seek =
            test::RunCommand("ffmpeg -nostdin -v error -ss 11.2 -i '" + request.output +
                             "' -map 0:v -f framemd5 - | grep -c '^0,'");
        // The seek goes to 11.2 s, inside the third part (8 to 12 s). framemd5 lines starting "0,"
        // are video frames, and frames at 11.2, 11.4, 11.6 and 11.8 s make 4.
        EXPECT_EQ(seek.output, "4\n");
    }
}

TEST_F(RunJoin, CutTakesWholeFramesOfTheSpanAndItsTelemetryFromTimeZero) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const fs::path folder = test::FreshFolder("join-cut");
    // 3.0 s to 9.1 s of the run: frames 15 to 45 (the frame that shows at
    // 9.1 s is taken whole), across all three recordings.
    JoinRequest request = Request(*s_parts, (folder / "cut.avi").string(), RunSpan{3000, 9100});
    const JoinResult result = JoinRecordings(request);
    ASSERT_TRUE(result.ok) << result.error;
    // Frames 15 to 45 inclusive: 31.
    EXPECT_EQ(result.videoFrames, 31u);

    const RecordingInfo cut = InfoOf(request.output);
    // 31 frames of 200 ms: 6200 ms.
    EXPECT_EQ(cut.lengthMs, 6200u);
    // startTime counts whole seconds, and the cut begins 3 s into the run.
    EXPECT_EQ(cut.startTime, InfoOf(s_parts->front()).startTime + 3);
    const TelemetryPayloads first = TelemetryOf((*s_parts)[0]);
    const TelemetryPayloads second = TelemetryOf((*s_parts)[1]);
    const TelemetryPayloads third = TelemetryOf((*s_parts)[2]);
    // GPS records are 32 bytes and G-sensor samples 3 bytes, as these slices count them. The
    // expected GPS is record 3 of the first part, all 4 of the second and record 0 of the third.
    // The expected G-sensor is samples 30 to 39 of the first part, all 40 of the second and 0 to
    // 11 of the third.
    std::vector<std::uint8_t> gps = Slice(first.gps, 3 * 32, 4 * 32);
    gps.insert(gps.end(), second.gps.begin(), second.gps.end());
    const std::vector<std::uint8_t> lastGps = Slice(third.gps, 0, 1 * 32);
    gps.insert(gps.end(), lastGps.begin(), lastGps.end());
    std::vector<std::uint8_t> gsensor = Slice(first.gsensor, 30 * 3, 40 * 3);
    gsensor.insert(gsensor.end(), second.gsensor.begin(), second.gsensor.end());
    const std::vector<std::uint8_t> lastGsensor = Slice(third.gsensor, 0, 12 * 3);
    gsensor.insert(gsensor.end(), lastGsensor.begin(), lastGsensor.end());
    const TelemetryPayloads telemetry = TelemetryOf(request.output);
    EXPECT_EQ(telemetry.gps, gps);
    EXPECT_EQ(telemetry.gsensor, gsensor);

    const Probe probe = ProbeFile(request.output);
    EXPECT_EQ(probe.warnings, "");
    EXPECT_EQ(probe.videoFrames, 31);
    // The sound of the frames taken, as much as a frame has in a recording.
    const int partFrames = kPartSeconds * kFramesPerSecond;
    // Audio packets per frame of a part, 20 frames, times the 31 frames taken. The division comes
    // first, so the count is whole packets per frame.
    EXPECT_EQ(probe.audioPackets, ProbeFile(s_parts->front()).audioPackets / partFrames * 31);
}

TEST_F(RunJoin, ProgressRisesToTheWholeAndAStopLeavesNoFile) {
    const fs::path folder = test::FreshFolder("join-stop");
    JoinRequest request = Request(*s_parts, (folder / "joined.avi").string());
    std::vector<JoinProgress> reports;
    const JoinResult joined =
        JoinRecordings(request, [&](const JoinProgress& progress) { reports.push_back(progress); });
    ASSERT_TRUE(joined.ok) << joined.error;
    ASSERT_FALSE(reports.empty());
    // The last report has counted every byte.
    EXPECT_EQ(reports.back().doneBytes, reports.back().totalBytes);

    request.output = (folder / "stopped.avi").string();
    // The stop flag is already set before the join begins, so it must give up with "stopped" and
    // remove any partial output.
    const std::atomic<bool> stop{true};
    // An empty callback: no progress is reported for this join.
    const JoinResult stopped = JoinRecordings(request, {}, &stop);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, "stopped");
    EXPECT_FALSE(fs::exists(request.output));
}

// The camera's MJPEG has only key frames; with other codecs a cut starts at
// the key frame at or before its start.
TEST(JoinRecordings, CutStartsAtTheKeyFrameAtOrBeforeItsStart) {
    const fs::path folder = test::FreshFolder("join-key-frames");
    struct Case {
        int keyFrameInterval;
        std::uint32_t frames;  // 1 s each, the cut being 5.5 s to 8 s
        std::int64_t startSeconds;
    };
    // With a key frame every frame, the cut starts at frame 5 and takes frames 5 to 7. With key
    // frames at 0, 4 and 8, it starts at frame 4 and takes frames 4 to 7, and the start moves back
    // to 4 s.
    for (const Case& c : {Case{1, 3, 5}, Case{4, 4, 4}}) {
        SCOPED_TRACE(c.keyFrameInterval);
        // Ten seconds of frames a second long, so frame n starts at n s.
        sg::RecordingRecipe recipe = test::ShortRecording(10, kDriveStart);
        recipe.keyFrameInterval = c.keyFrameInterval;
        const std::string part =
            WritePart(folder / ("FILE" + std::to_string(c.keyFrameInterval) + ".AVI"), recipe);
        const std::string cut = (folder / ("cut" + std::to_string(c.keyFrameInterval))).string();
        const JoinResult result = JoinRecordings(Request({part}, cut, RunSpan{5500, 8000}));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.videoFrames, c.frames);
        // Each frame is 1000 ms long.
        EXPECT_EQ(InfoOf(cut).lengthMs, c.frames * 1000);
        EXPECT_EQ(InfoOf(cut).startTime, InfoOf(part).startTime + c.startSeconds);
    }
}

// Each refusal names the first thing wrong and the recording it is in, and
// leaves the folder as it was.
TEST(JoinRecordings, RefusesPartsThatCannotMakeOneFile) {
    const fs::path folder = test::FreshFolder("join-refused");
    const std::string first =
        WritePart(folder / "FILE0001.AVI", sg::MakeDrivingRecording(PartDrive(0)));
    using DriveChange = std::function<void(sg::DriveSpec&)>;
    using RecipeChange = std::function<void(sg::RecordingRecipe&)>;
    // Builds the second part of the run with one drive change and an optional recipe change, the
    // default recipe change doing nothing, so each variant differs from the first part in one
    // property.
    const auto variant = [&](
                             const std::string& name, const DriveChange& changeDrive,
                             const RecipeChange& changeRecipe = [](sg::RecordingRecipe&) {}) {
        sg::DriveSpec drive = PartDrive(1);
        changeDrive(drive);
        sg::RecordingRecipe recipe = sg::MakeDrivingRecording(drive);
        changeRecipe(recipe);
        return WritePart(folder / name, recipe);
    };
    const DriveChange same = [](sg::DriveSpec&) {};
    const std::string smaller = variant("SMALLER.AVI", [](sg::DriveSpec& d) {
        d.width = 320;
        d.height = 240;
    });
    const std::string faster =
        variant("FASTER.AVI", [](sg::DriveSpec& d) { d.framesPerSecond = 10; });
    const std::string sound =
        variant("SOUND.AVI", same, [](sg::RecordingRecipe& r) { r.audioSampleRate = 16000; });
    const std::string gps = variant("GPS.AVI", [](sg::DriveSpec& d) { d.gpsRecordsPerSecond = 5; });
    const std::string gsensor =
        variant("GSENSOR.AVI", [](sg::DriveSpec& d) { d.gsensorSamplesPerSecond = 20; });
    const std::string silent =
        variant("SILENT.AVI", same, [](sg::RecordingRecipe& r) { r.withAudio = false; });
    // 50 GPS records a second: 175 minutes of them outgrow what a recording
    // may carry.
    sg::RecordingRecipe denseRecipe = test::ShortRecording(60, kDriveStart);
    denseRecipe.width = 32;
    denseRecipe.height = 24;
    // 60 s at 50 records a second: 3000 GPS records. 175 copies make 175 minutes.
    denseRecipe.gpsRateWord = 50;
    denseRecipe.gps.resize(60 * 50);
    const std::string dense = WritePart(folder / "DENSE.AVI", denseRecipe);
    // The first part cut to half its bytes stands for a recording cut off mid-write.
    std::string damaged = test::ReadFileBytes(first);
    damaged.resize(damaged.size() / 2);
    // The temporary stream closes at the end of this statement, so CUTOFF.AVI is complete before
    // the snapshot.
    std::ofstream(folder / "CUTOFF.AVI", std::ios::binary) << damaged;
    const std::string cutOff = (folder / "CUTOFF.AVI").string();

    struct Case {
        std::vector<std::string> parts;
        std::string output;
        std::string error;
    };
    const std::string out = (folder / "out.avi").string();
    // Each mismatch message names the later part and then the first part, and gives the later
    // part's value before the first part's.
    const std::vector<Case> cases = {
        {{first, smaller},
         out,
         smaller + " does not match " + first + ": picture size 320x240 against 160x120"},
        {{first, faster},
         out,
         faster + " does not match " + first +
             ": frame rate 10.000 frames a second against 5.000 frames a second"},
        {{first, sound},
         out,
         sound + " does not match " + first +
             ": audio format 1, 1 channels, 16000 Hz, 16 bits against format 1, 1 channels, 8000 "
             "Hz, 16 bits"},
        {{first, gps},
         out,
         gps + " does not match " + first + ": GPS rate 5 against 1 records a second"},
        {{first, gsensor},
         out,
         gsensor + " does not match " + first +
             ": G-sensor rate 20 samples a second at 2 G against 10 samples a second at 2 G"},
        {{first, silent}, out, silent + " does not match " + first + ": streams 1 against 2"},
        {{first, cutOff}, out, "not a usable recording (damaged or cut off): " + cutOff},
        {{first, (folder / "NONE.AVI").string()},
         out,
         "not a usable recording (damaged or cut off): " + (folder / "NONE.AVI").string()},
        {{first}, first, "will not write over " + first + ": it exists"},
        {std::vector<std::string>(175, dense), out,
         "the telemetry of so long a run does not fit in one recording"},
        {{}, out, "no recordings to join"},
    };
    // The snapshot is taken after every input exists. Each refusal, including writing over the
    // first part itself, must leave it unchanged.
    const auto before = FolderContents(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const JoinResult result = JoinRecordings(Request(c.parts, c.output));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(FolderContents(folder) == before);
    }
}

// A small file system of its own that fills up half-way through the join.
TEST_F(RunJoin, AFullDiskIsReportedAndLeavesNothing) {
    const fs::path full = test::FreshFolder("join-full");
    // Twice one part's size cannot hold three parts, so the join runs out of space part-way.
    const std::string options = "size=" + std::to_string(fs::file_size(s_parts->front()) * 2);
    // Mounting tmpfs needs privileges the test may not have. Then it is skipped.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    const JoinResult result = JoinRecordings(Request(*s_parts, (full / "joined.avi").string()));
    // Read before unmounting: afterwards the folder shows the directory beneath the mount, not
    // what the join left.
    const bool empty = fs::is_empty(full);
    ::umount(full.c_str());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              "cannot write " + (full / "joined.avi").string() + ": No space left on device");
    EXPECT_TRUE(empty);
}

// The camera's players multiply frames by the frame time in 32 bits, and so
// does the reader for a camera file; a joined file counts its frames in its
// OpenDML header and gets its real length, however long.
TEST(JoinRecordings, ARunLongerThanThe32BitProductGetsItsRealLength) {
    const fs::path folder = test::FreshFolder("join-long");
    // One tiny picture shown 4500 times, encoded once.
    sg::RecordingRecipe recipe = test::ShortRecording(1, kDriveStart);
    recipe.width = 32;
    recipe.height = 24;
    // Encoding happens while the recipe holds one frame. The one encoded frame is then repeated
    // 4500 times.
    sg::detail::EncodedMedia media = sg::detail::EncodeMedia(recipe);
    recipe.frameCount = 4500;
    media.frames.assign(4500, media.frames.front());
    const std::string part =
        test::WriteRecording(folder / "FILE0001.AVI", sg::detail::AssembleRecording(recipe, media));
    const std::string joined = (folder / "joined.avi").string();
    ASSERT_TRUE(JoinRecordings(Request({part}, joined)).ok);
    // The reader multiplies 4500 frames by the 1,000,000 µs frame time in 32 bits: 4,500,000,000
    // wraps to 4,500,000,000 − 4,294,967,296 = 205,032,704 µs, or 205,032 ms.
    EXPECT_EQ(InfoOf(part).lengthMs, (4'500'000'000ull - (1ull << 32)) / 1000);
    // The joined file keeps the true 4,500,000 ms.
    EXPECT_EQ(InfoOf(joined).lengthMs, 4'500'000u);
    EXPECT_EQ(InfoOf(joined).lengthSeconds, 4'500);
}

}  // namespace
}  // namespace tavrel
