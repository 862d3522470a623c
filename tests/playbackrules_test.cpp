// The arithmetic of playback: rate steps, the size of the rate label, seek
// targets, the slider's position and which recording follows an end.

#include "playbackrules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel {
namespace {

TEST(PlaybackRules, RatesStepToTheirEndsAndStayThere) {
    struct Case {
        int presses;
        int (*step)(int);
        int index;
        const char* label;
    };
    const Case cases[] = {
        {1, FasterRateIndex, 8, "1.2 X"},   {5, FasterRateIndex, 12, "2.0 X"},
        {11, FasterRateIndex, 17, "4.0 X"}, {14, FasterRateIndex, 17, "4.0 X"},
        {1, SlowerRateIndex, 6, "0.9 X"},   {7, SlowerRateIndex, 0, "0.3 X"},
        {8, SlowerRateIndex, 0, "0.3 X"},
    };
    for (const Case& c : cases) {
        int index = kNormalRateIndex;
        for (int press = 0; press < c.presses; ++press) {
            index = c.step(index);
        }
        EXPECT_EQ(index, c.index) << c.presses << " presses";
        EXPECT_STREQ(kPlaybackRates[index].label, c.label);
    }
    EXPECT_EQ(kPlaybackRates[kNormalRateIndex].rate, 1.0);
}

TEST(PlaybackRules, TheLabelIsATenthOfThePictureOr48) {
    EXPECT_EQ(MarqueeSize(1080), 108);
    EXPECT_EQ(MarqueeSize(487), 48);
    EXPECT_EQ(MarqueeSize(0), 48);
}

TEST(PlaybackRules, SeekTargetsCountWholeThousandthsAndZeroMeansNoSeek) {
    struct Case {
        int position;
        std::int64_t lengthMs;
        std::int64_t targetMs;
    };
    const Case cases[] = {
        {500, 60'000, 30'000}, {1000, 60'000, 60'000},
        {0, 60'000, 0},     // the left end seeks nowhere
        {500, 999, 0},      // nor anything in a recording under a second
        {500, 1'999, 500},  // the length is cut to whole thousandths first
        {500, -1, 0},       // no engine
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeekTargetMs(c.position, c.lengthMs), c.targetMs)
            << c.position << " of " << c.lengthMs;
    }
}

TEST(PlaybackRules, TheSliderStandsForTheShareOfTheLengthPlayed) {
    EXPECT_EQ(SliderPosition(30'000, 60'000), 500);
    EXPECT_EQ(SliderPosition(59'999, 60'000), 999);
    EXPECT_EQ(SliderPosition(1'000, 0), 0);
}

TEST(PlaybackRules, AnEndGoesOnWithTheNextRecordingOrWrapsToTheFirst) {
    // Recordings 0 and 1 are one run, 2 another.
    const std::vector<int> runs{0, 0, 1};
    const auto runOf = [&runs](int index) { return index < 0 ? -1 : runs[index]; };
    struct Case {
        int current;
        int next;
        bool wraps;
        bool redraws;
    };
    const Case cases[] = {
        {0, 1, false, false},
        {1, 2, false, true},  // into the next run
        {2, 0, true, true},   // the last ends: back to the first run
        {-1, 0, true, true},  // nothing current
    };
    for (const Case& c : cases) {
        const EndOfRecording end = NextAfterEnd(c.current, 3, runOf);
        EXPECT_EQ(end.next, c.next) << c.current;
        EXPECT_EQ(end.wrapsToFirst, c.wraps) << c.current;
        EXPECT_EQ(end.redrawsRunTracks, c.redraws) << c.current;
    }
    // One run only: the wrap keeps its tracks.
    EXPECT_FALSE(NextAfterEnd(1, 2, [](int) { return 0; }).redrawsRunTracks);
    EXPECT_EQ(ClampedRecording(5, 3), 2);
    EXPECT_EQ(ClampedRecording(-1, 3), -1);
    EXPECT_EQ(ClampedRecording(0, 0), -1);
}

}  // namespace
}  // namespace tavrel
