#include "runevents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "avirecordingreader.h"
#include "labelleddrive.h"
#include "testsupport.h"

namespace tavrel {
namespace {

RunEvent EventAt(int recordingIndex, std::uint32_t peakMs,
                 RunEventKind kind = RunEventKind::Braking) {
    RunEvent event;
    event.kind = kind;
    event.recordingIndex = recordingIndex;
    event.startMs = peakMs;
    event.peakMs = peakMs;
    event.endMs = peakMs;
    return event;
}

// Recordings 4, 5 and 6 of a catalog, a minute each, as one run; events
// given out of order.
RunEvents ThreeMinuteRun() {
    return RunEvents({},
                     {EventAt(6, 30'000), EventAt(4, 20'000), EventAt(5, 2'000),
                      EventAt(6, 0, RunEventKind::LockedRecording)},
                     {{4, 60'000}, {5, 60'000}, {6, 60'000}});
}

TEST(RunEvents, EventsFollowTheRunAndJumpsLandFiveSecondsBefore) {
    const RunEvents run = ThreeMinuteRun();
    ASSERT_EQ(run.Events().size(), 4u);
    EXPECT_EQ(run.Events()[0].peakMs, 20'000u);
    EXPECT_EQ(run.Events()[1].recordingIndex, 5);
    EXPECT_EQ(run.Events()[2].kind, RunEventKind::LockedRecording);
    EXPECT_EQ(run.Events()[3].peakMs, 30'000u);

    EXPECT_EQ(run.JumpTarget(run.Events()[0]), (RunPosition{4, 15'000}));
    // 2 s into a recording: 5 s before is 3 s before the end of the one before.
    EXPECT_EQ(run.JumpTarget(run.Events()[1]), (RunPosition{4, 57'000}));
    // A recording the camera locked is shown from its start.
    EXPECT_EQ(run.JumpTarget(run.Events()[2]), (RunPosition{6, 0}));
    EXPECT_EQ(run.JumpTarget(run.Events()[3]), (RunPosition{6, 25'000}));
    // Never before the run's start.
    const RunEvents early({}, {EventAt(4, 1'000)}, {{4, 60'000}});
    EXPECT_EQ(early.JumpTarget(early.Events()[0]), (RunPosition{4, 0}));
}

TEST(RunEvents, NextAndPreviousStepAcrossTheRecordingsOfTheRun) {
    const RunEvents run = ThreeMinuteRun();
    struct Case {
        RunPosition now;
        std::optional<std::size_t> next;
        std::optional<std::size_t> previous;
    };
    const std::optional<std::size_t> none;
    for (const Case& c : {
             Case{{4, 0}, 0, none},
             // Right after a jump (the engine a little on): on to the next
             // event, or back to the one before.
             Case{{4, 15'300}, 1, none},
             Case{{4, 57'400}, 2, 0},
             // Past an event's peak, back replays it.
             Case{{5, 10'000}, 2, 1},
             Case{{6, 0}, 3, 1},
             Case{{6, 50'000}, none, 3},
             // A recording of another run: nothing to step to.
             Case{{9, 0}, none, none},
         }) {
        EXPECT_EQ(run.NextEvent(c.now), c.next) << c.now.recordingIndex << " " << c.now.ms;
        EXPECT_EQ(run.PreviousEvent(c.now), c.previous) << c.now.recordingIndex << " " << c.now.ms;
    }
    EXPECT_FALSE(RunEvents().NextEvent({0, 0}));
}

// A generated run of labelled manoeuvres, its second recording locked by the
// camera, and a third whose file went missing.
TEST(RunEvents, AGeneratedRunGivesItsLabelledEventsTheirPlacesAndItsLockedRecording) {
    samplegen::LabelledDriveSpec order;
    order.recordings = 2;
    order.seed = 11;
    const samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
    const std::filesystem::path folder = test::FreshFolder("runevents");
    std::vector<RunEventSource> sources;
    for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
        RunEventSource& source = sources.emplace_back();
        source.recordingIndex = static_cast<int>(r) + 10;
        source.path = test::WriteRecording(folder / ("FILE000" + std::to_string(r) + ".AVI"),
                                           samplegen::BuildRecording(drive.recordings[r]));
        ASSERT_EQ(AviRecordingReader().ReadRecording(source.path, &source.info), 0);
        source.lockedByCamera = r == 1;
    }
    RunEventSource missing = sources.back();
    missing.recordingIndex = 12;
    missing.lockedByCamera = false;
    missing.path = (folder / "GONE.AVI").string();
    sources.push_back(missing);

    const RunEvents run = ReadRunEvents(sources, kHarshEventPresets[0]);
    std::size_t harsh = 0;
    for (const RunEvent& event : run.Events()) {
        if (event.kind == RunEventKind::LockedRecording) {
            EXPECT_EQ(event.recordingIndex, 11);
            continue;
        }
        ++harsh;
        EXPECT_TRUE(event.place.has_value()) << event.peakMs;
        EXPECT_NE(event.peakTime, 0);
        EXPECT_NE(event.recordingIndex, 12);
    }
    std::size_t labelled = 0;
    for (const samplegen::DriveLabel& label : drive.labels) {
        labelled += label.distractor ? 0 : 1;
    }
    EXPECT_EQ(harsh, labelled);
    EXPECT_EQ(
        std::count_if(run.Events().begin(), run.Events().end(),
                      [](const RunEvent& e) { return e.kind == RunEventKind::LockedRecording; }),
        1);
    EXPECT_GT(run.Statistics().distanceM, 0);
    EXPECT_TRUE(run.HoldsRecording(12));
}

}  // namespace
}  // namespace tavrel
