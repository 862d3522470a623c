// What the engine's event callback does with each event: the player's signals
// it queues and the shared fields it writes.

#include "engineevents.h"

#include <gtest/gtest.h>
#include <vlc/vlc.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "libvlcplayer.h"
#include "playersignallog.h"
#include "qtsupport/runevents.h"

namespace tavrel {
namespace {

using test::End;
using test::Error;
using test::Opening;
using test::Paused;
using test::PlayerSignal;
using test::PlayerSignalLog;
using test::Playing;
using test::Position;
using test::Stopped;
using test::Time;

libvlc_event_t Event(libvlc_event_e type, libvlc_time_t timeMs = 0) {
    libvlc_event_t event{};
    event.type = type;
    if (type == libvlc_MediaPlayerTimeChanged) {
        event.u.media_player_time_changed.new_time = timeMs;
    }
    return event;
}

// Each case runs one engine event through OnEngineEvent with a pending seek set beforehand, then
// checks the signals queued and the pending seek left after it. The table shows that Opening,
// Paused and EndReached clear the pending seek to 0, while Stopped, Playing and EncounteredError
// keep it. A time change queues Time and Position with the same value, but only when no seek is
// pending. Position, seekable, media-state, media-changed and buffering events queue nothing.
TEST(EngineEventsTest, EachEventQueuesItsSignalsAndWritesItsFields) {
    struct Case {
        std::string name;
        libvlc_event_t event;
        std::int64_t pendingSeekBefore;
        std::vector<PlayerSignal> queued;
        std::int64_t pendingSeekAfter;
    };
    // Times travel as unsigned 32-bit milliseconds, as the displays take them.
    const libvlc_time_t longTime = (libvlc_time_t{1} << 32) + 61'234;
    // Worked example for longTime: (1 << 32) + 61'234 keeps only its low 32 bits, 61'234, so the
    // expected signals are Time(61'234) and Position(61'234).
    const Case cases[] = {
        {"opening", Event(libvlc_MediaPlayerOpening), 700, {Opening()}, 0},
        {"stopped", Event(libvlc_MediaPlayerStopped), 700, {Stopped()}, 700},
        {"playing", Event(libvlc_MediaPlayerPlaying), 700, {Playing()}, 700},
        {"paused", Event(libvlc_MediaPlayerPaused), 700, {Paused()}, 0},
        // The player has opened one medium, whose tag is 1.
        {"end reached", Event(libvlc_MediaPlayerEndReached), 700, {End(1)}, 0},
        {"error", Event(libvlc_MediaPlayerEncounteredError), 700, {Error()}, 700},
        {"time", Event(libvlc_MediaPlayerTimeChanged, 2'500), 0, {Time(2'500), Position(2'500)}, 0},
        {"long time",
         Event(libvlc_MediaPlayerTimeChanged, longTime),
         0,
         {Time(61'234), Position(61'234)},
         0},
        {"time while a seek is pending", Event(libvlc_MediaPlayerTimeChanged, 2'500), 700, {}, 700},
        {"position", Event(libvlc_MediaPlayerPositionChanged), 700, {}, 700},
        {"seekable", Event(libvlc_MediaPlayerSeekableChanged), 700, {}, 700},
        {"media state", Event(libvlc_MediaStateChanged), 700, {}, 700},
        {"media changed", Event(libvlc_MediaPlayerMediaChanged), 700, {}, 700},
        {"buffering", Event(libvlc_MediaPlayerBuffering), 700, {}, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own player, so media opened and signals queued by earlier cases
        // cannot reach this one.
        LibVlcPlayer player(TAVREL_FAKE_LIBVLC);
        player.OpenMedia("/card/FILE0001.AVI");
        // The log is made after OpenMedia, so it holds only what the callback below queues.
        PlayerSignalLog log(player);
        // The pending seek is atomic because the callback may run on an engine thread while the
        // player's thread reads it; the context passes both to the callback as one pointer.
        std::atomic<std::int64_t> pendingSeekMs{c.pendingSeekBefore};
        EngineEventContext context{&player, &pendingSeekMs};

        OnEngineEvent(&c.event, &context);
        // This check comes before the event loop runs, so a signal emitted directly inside the
        // callback would show up here.
        EXPECT_TRUE(log.reports.empty()) << "signals must be queued, never emitted in the callback";
        // Queued signals are delivered only while the event loop runs, so the log is filled here.
        test::RunEventsFor(20);

        EXPECT_EQ(log.reports, c.queued);
        EXPECT_EQ(pendingSeekMs.load(), c.pendingSeekAfter);
    }
}

// The engine reports on its own threads; the window must get the signals on
// its own, in the order the engine reported the events.
TEST(EngineEventsTest, EventsFromAnEngineThreadArriveOnThePlayersThreadInOrder) {
    LibVlcPlayer player(TAVREL_FAKE_LIBVLC);
    player.OpenMedia("/card/FILE0001.AVI");
    // With two media opened the latest tag is 2, and End and every state change below must carry
    // it.
    player.OpenMedia("/card/FILE0002.AVI");
    PlayerSignalLog log(player);
    int offThread = 0;
    // Counts each slot call made on a thread other than the one the player lives on.
    const auto countOffThread = [&] { offThread += QThread::currentThread() != player.thread(); };
    // The receiver lives on the test's thread, where the player also lives, so each slot runs
    // there.
    QObject receiver;
    QObject::connect(&player, &LibVlcPlayer::openingStarted, &receiver, countOffThread);
    QObject::connect(&player, &LibVlcPlayer::stateChanged, &receiver, countOffThread);
    QObject::connect(&player, &LibVlcPlayer::timeChanged, &receiver, countOffThread);
    QObject::connect(&player, &LibVlcPlayer::endReached, &receiver, countOffThread);
    std::atomic<std::int64_t> pendingSeekMs{0};
    EngineEventContext context{&player, &pendingSeekMs};

    // Stands in for the engine calling back on a thread of its own.
    std::thread engine([&] {
        for (const libvlc_event_t& event :
             {Event(libvlc_MediaPlayerOpening), Event(libvlc_MediaPlayerPlaying),
              Event(libvlc_MediaPlayerTimeChanged, 100), Event(libvlc_MediaPlayerTimeChanged, 200),
              Event(libvlc_MediaPlayerPaused), Event(libvlc_MediaPlayerPlaying),
              Event(libvlc_MediaPlayerTimeChanged, 300), Event(libvlc_MediaPlayerEndReached)}) {
            OnEngineEvent(&event, &context);
        }
    });
    // Joining before the event loop runs means all eleven signals are queued before any is
    // delivered, so their order comes only from the queue.
    engine.join();
    test::RunEventsFor(20);

    EXPECT_EQ(log.reports,
              (std::vector<PlayerSignal>{Opening(), Playing(), Time(100), Position(100), Time(200),
                                         Position(200), Paused(), Playing(), Time(300),
                                         Position(300), End(2)}));
    // Playing, Paused and Playing are the three state changes, and each is tagged with the second
    // medium's tag.
    EXPECT_EQ(log.stateTags, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(offThread, 0);
}

}  // namespace
}  // namespace tavrel

// Queued signals need an event loop, not a display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest runs first, so it strips its own flags from argc and argv before the
    // application sees them.
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
