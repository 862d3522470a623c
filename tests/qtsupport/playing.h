#pragma once

#include <cstdint>

#include "playbackcontroller.h"
#include "runevents.h"

namespace tavrel::test {

// Playing past timeMs, and the window has had the engine's time report that
// ends a start: the engine's clock moves a moment before that report comes,
// and until it has come the lists and keys do not start another recording.
inline bool WaitUntilPlayingPast(const PlaybackController& playback, std::int64_t timeMs,
                                 int waitMs) {
    return RunEventsUntil(
        [&] {
            return playback.IsPlaying() && playback.Player().GetTime() > timeMs &&
                   !playback.IsStartPending();
        },
        waitMs);
}

}  // namespace tavrel::test
