#pragma once

#include <array>
#include <cstdint>

namespace tavrel {

// One step of the playback speed, with the label shown on the picture.
struct PlaybackRate {
    double rate;
    const char* label;
};

// Steps of 0.1 below normal speed, 0.2 up to twice and 0.4 above.
inline constexpr std::array<PlaybackRate, 18> kPlaybackRates{{
    {0.3, "0.3 X"},
    {0.4, "0.4 X"},
    {0.5, "0.5 X"},
    {0.6, "0.6 X"},
    {0.7, "0.7 X"},
    {0.8, "0.8 X"},
    {0.9, "0.9 X"},
    {1.0, "1.0 X"},
    {1.2, "1.2 X"},
    {1.4, "1.4 X"},
    {1.6, "1.6 X"},
    {1.8, "1.8 X"},
    {2.0, "2.0 X"},
    {2.4, "2.4 X"},
    {2.8, "2.8 X"},
    {3.2, "3.2 X"},
    {3.6, "3.6 X"},
    {4.0, "4.0 X"},
}};
inline constexpr int kNormalRateIndex = 7;

constexpr int FasterRateIndex(int index) {
    return index + 1 < static_cast<int>(kPlaybackRates.size()) ? index + 1 : index;
}

constexpr int SlowerRateIndex(int index) {
    return index > 0 ? index - 1 : index;
}

// The rate label is a tenth of the picture's height, so it reads the same on
// every camera; 48 when the height is not known.
constexpr int MarqueeSize(int videoHeight) {
    return videoHeight != 0 ? videoHeight / 10 : 48;
}

// The position slider counts thousandths of the recording.
inline constexpr int kPositionRange = 1000;

// Where a slider position seeks to. The length is cut to whole thousandths
// first, so a recording shorter than a second gives 0: no seek, as does the
// slider's left end.
constexpr std::int64_t SeekTargetMs(int position, std::int64_t lengthMs) {
    return position * (lengthMs / kPositionRange);
}

// Where the position slider stands for a playing time.
constexpr int SliderPosition(std::int64_t timeMs, std::int64_t lengthMs) {
    if (lengthMs == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<double>(timeMs) / static_cast<double>(lengthMs) *
                            kPositionRange);
}

// The current recording as the playback commands see it: pulled back onto
// the list when it lies beyond, -1 when the list is empty.
constexpr int ClampedRecording(int current, int count) {
    if (count == 0) {
        return -1;
    }
    return current < count ? current : count - 1;
}

// What the end of a recording leads to while auto-play-next is on.
struct EndOfRecording {
    // The recording to go on with: the next one, or the first after the last.
    int next = 0;
    // The first recording is left paused at its start rather than played.
    bool wrapsToFirst = false;
    // The map's run tracks belong to another run and are drawn again.
    bool redrawsRunTracks = false;
};

// current is the clamped current recording (-1 for none); groupOf gives the
// run of a recording.
template <typename GroupOf>
EndOfRecording NextAfterEnd(int current, int count, GroupOf groupOf) {
    if (current >= 0 && current + 1 < count) {
        return {current + 1, false, groupOf(current + 1) != groupOf(current)};
    }
    return {0, true, current == -1 || groupOf(0) != groupOf(current)};
}

}  // namespace tavrel
