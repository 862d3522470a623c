#pragma once

#include <cstdint>

#include "libvlcplayer.h"
#include "runevents.h"
#include "startpending.h"

namespace tavrel::test {

// Playing past timeMs, and the window has had the engine's time report that
// ends a start: the engine's clock moves a moment before that report comes,
// and until it has come the lists and keys do not start another recording.
inline bool WaitUntilPlayingPast(const LibVlcPlayer& player, std::int64_t timeMs, int waitMs) {
    return RunEventsUntil(
        [&] {
            return player.IsPlaying() && player.GetTime() > timeMs && g_startPending.load() == 0;
        },
        waitMs);
}

}  // namespace tavrel::test
