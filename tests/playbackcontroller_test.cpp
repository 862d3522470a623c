// The rules of what plays, against the stand-in engine and a generated card,
// without a window: the engine's reports are the player's signals, given by
// the test as the engine's threads would queue them.

#include "playbackcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "qtsupport/runevents.h"
#include "recordingcatalog.h"
#include "standinengine.h"
#include "testsupport.h"
#include "trackplotter.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using samplegen::WallClock;
using test::Engine;

constexpr int kWaitMs = 5000;

// Run 0 is FILE0001 and FILE0002, run 1 is FILE0003 an hour later.
fs::path MakeCard() {
    const fs::path card = test::FreshFolder("playback-card");
    const WallClock start{2012, 5, 1, 10, 0, 0};
    const std::pair<const char*, int> recordings[] = {
        {"FILE0001.AVI", 0}, {"FILE0002.AVI", 3}, {"FILE0003.AVI", 3600}};
    for (const auto& [name, offsetSeconds] : recordings) {
        test::WriteRecording(card / name, samplegen::BuildRecording(
                                              test::ShortRecording(3, start.Plus(offsetSeconds))));
    }
    return card;
}

class PlaybackControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_card = MakeCard(); }

    void SetUp() override {
        Engine().Reset();
        m_catalog.InitCatalog(nullptr, nullptr, nullptr);
        ASSERT_EQ(m_catalog.FillFromFolder(s_card.string()), 1);
        ASSERT_EQ(m_catalog.Groups().size(), 2u);
        m_playback = std::make_unique<PlaybackController>(m_catalog, m_tracks, TAVREL_FAKE_LIBVLC);
        ASSERT_TRUE(m_playback->IsEngineLoaded());
        m_playback->AttachVideoWindow(1);
        Engine().Take();
    }

    LibVlcPlayer& Player() { return m_playback->Player(); }

    // The engine calls that change what plays, shortened to what they do.
    static Calls Transport(const Calls& calls) {
        Calls transport;
        for (const std::string& call : calls) {
            const auto has = [&](const char* what) { return call.find(what) != std::string::npos; };
            if (has("libvlc_media_new_path")) {
                transport.push_back("open " + fs::path(call).filename().string());
            } else if (has("libvlc_media_player_play ")) {
                transport.push_back("play");
            } else if (has("libvlc_media_player_pause ")) {
                transport.push_back("pause");
            } else if (has("libvlc_media_player_stop ")) {
                transport.push_back("stop");
            } else if (has("libvlc_media_player_set_time ")) {
                transport.push_back("seek " + call.substr(call.rfind(' ') + 1));
            } else if (has("libvlc_media_player_set_rate ")) {
                transport.push_back("rate " + call.substr(call.rfind(' ') + 1, 3));
            }
        }
        return transport;
    }
    Calls TakeTransport() { return Transport(Engine().Take()); }

    // Waits until the engine was asked for this, and gives every transport
    // call up to then.
    Calls WaitForTransport(const std::string& last) {
        Calls seen;
        test::RunEventsUntil(
            [&] {
                const Calls more = TakeTransport();
                seen.insert(seen.end(), more.begin(), more.end());
                return std::find(seen.begin(), seen.end(), last) != seen.end();
            },
            kWaitMs);
        return seen;
    }

    void ReportTime(qint64 timeMs) { emit Player().timeChanged(timeMs); }
    void ReportPlaying() {
        emit Player().stateChanged(LibVlcPlayer::State::Playing, Player().MediaTag());
    }
    void ReportEnd(int mediaTag) { emit Player().endReached(mediaTag); }

    // Starts a recording from the list and lets its first time report end
    // the start.
    void StartFromList(int index) {
        m_playback->ActivateRecording(index);
        ReportTime(0);
        Engine().Take();
    }

    static fs::path s_card;
    RecordingCatalog m_catalog;
    TrackPlotter m_tracks{m_catalog};
    std::unique_ptr<PlaybackController> m_playback;
};

fs::path PlaybackControllerTest::s_card;

TEST_F(PlaybackControllerTest, AStartFromTheListsHoldsOthersBackUntilTheFirstPlayingTime) {
    QSignalSpy opened(m_playback.get(), &PlaybackController::mediaOpened);
    m_playback->ActivateRecording(1);
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "open FILE0002.AVI", "play"}));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(m_playback->IsStartPending());
    EXPECT_EQ(m_catalog.CurrentFile(), 1);

    // Double clicks and a new folder wait for the engine's first time report.
    m_playback->ActivateRecording(0);
    m_playback->ActivateRun(1);
    m_playback->StartNeighbour(1);
    EXPECT_FALSE(m_playback->BeginOpen());
    EXPECT_EQ(TakeTransport(), Calls{});

    ReportTime(200);
    EXPECT_FALSE(m_playback->IsStartPending());
    m_playback->ActivateRun(1);
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "open FILE0003.AVI", "play"}));
    EXPECT_EQ(m_catalog.CurrentFile(), 2);

    // A start with nothing to start holds nothing back.
    ReportTime(0);
    m_playback->ActivateRecording(7);
    EXPECT_FALSE(m_playback->IsStartPending());
}

TEST_F(PlaybackControllerTest, AJumpSeeksOrStartsThereAndTellsWhenTheRunChanges) {
    QSignalSpy runs(m_playback.get(), &PlaybackController::runChanged);
    m_playback->PlayRecordingFrom(1, 2000);
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "open FILE0002.AVI", "play"}));
    EXPECT_EQ(m_playback->IntendedTimeMs(), 2000) << "a second jump goes on from there";
    ReportPlaying();
    EXPECT_EQ(TakeTransport(), Calls{"seek 2000"});
    ReportTime(2000);

    // Within the recording shown: a seek, in the same run.
    m_playback->PlayRecordingFrom(1, 500);
    EXPECT_EQ(m_playback->IntendedTimeMs(), 500);
    EXPECT_EQ(WaitForTransport("seek 500"), Calls{"seek 500"});
    m_playback->PlayRecordingFrom(0, 0);
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "open FILE0001.AVI", "play"}));
    ReportTime(0);
    ASSERT_EQ(runs.count(), 1);
    EXPECT_EQ(runs.at(0).at(0).toInt(), 0);

    // Into the next run, and on into it at a recording's end.
    m_playback->PlayRecordingFrom(2, 1000);
    ASSERT_EQ(runs.count(), 2);
    EXPECT_EQ(runs.at(1).at(0).toInt(), 1);
    ReportTime(1000);
    StartFromList(1);
    ASSERT_EQ(runs.count(), 3);
    ReportEnd(Player().MediaTag());
    ASSERT_EQ(runs.count(), 4);
    EXPECT_EQ(runs.at(3).at(0).toInt(), 1);
}

TEST_F(PlaybackControllerTest, SeeksAddUpAndReachTheEngineOnTheSeekTick) {
    StartFromList(0);
    QSignalSpy slider(m_playback.get(), &PlaybackController::sliderPositionChanged);
    QSignalSpy fix(m_playback.get(), &PlaybackController::fixShown);

    // From the engine's 1.5 s: on by 5 s is past the 6 s end, back by 2 s
    // from there is 4 s.
    m_playback->SeekBy(5000);
    m_playback->SeekBy(-2000);
    ASSERT_EQ(slider.count(), 2);
    EXPECT_EQ(slider.at(0).at(0).toInt(), 1000);
    EXPECT_EQ(slider.at(1).at(0).toInt(), 666);
    EXPECT_EQ(fix.count(), 2) << "the displays jump at once";
    EXPECT_EQ(TakeTransport(), Calls{});

    // A time report from before the seek moves neither the slider nor the
    // displays back.
    emit Player().positionChanged(1500);
    ReportTime(1500);
    EXPECT_EQ(slider.count(), 2);
    EXPECT_EQ(fix.count(), 2);

    EXPECT_EQ(WaitForTransport("seek 4000"), Calls{"seek 4000"});
    emit Player().positionChanged(4000);
    EXPECT_EQ(slider.count(), 3);
}

TEST_F(PlaybackControllerTest, TheEndOfARecordingLeadsOnAsAutoPlayNextSays) {
    struct Case {
        const char* name;
        int playing;
        bool autoPlayNext;
        Calls atEnd;
        Calls oncePlaying;
        int currentAfter;
    };
    const Case cases[] = {
        {"on to the next", 0, true, {"open FILE0002.AVI", "play"}, {}, 1},
        {"after the last, the first waits at its start",
         2,
         true,
         {"stop", "open FILE0001.AVI", "play"},
         {"seek 0", "pause"},
         0},
        {"auto-play-next off: the same waits at its start",
         1,
         false,
         {"stop", "play"},
         {"seek 0", "pause"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_playback->SetAutoPlayNext(c.autoPlayNext);
        StartFromList(c.playing);
        ReportEnd(Player().MediaTag());
        EXPECT_EQ(TakeTransport(), c.atEnd);
        ReportPlaying();
        EXPECT_EQ(TakeTransport(), c.oncePlaying);
        EXPECT_EQ(m_catalog.CurrentFile(), c.currentAfter);
        m_playback->Stop();
    }

    // An end still queued from the recording played before is no end.
    m_playback->SetAutoPlayNext(true);
    StartFromList(0);
    const int earlier = Player().MediaTag();
    StartFromList(1);
    ReportEnd(earlier);
    EXPECT_EQ(TakeTransport(), Calls{});
}

TEST_F(PlaybackControllerTest, OpenDefersTheFirstStartAndAHaltDropsIt) {
    const QTimer* deferred = m_playback->findChild<QTimer*>(QStringLiteral("deferredStartTimer"));
    ASSERT_NE(deferred, nullptr);

    ASSERT_TRUE(m_playback->BeginOpen());
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "rate 1.0"}));
    m_playback->HoldStartsForOpen();
    m_playback->StartAfterOpen(1);
    EXPECT_TRUE(m_playback->IsStartPending());
    EXPECT_EQ(TakeTransport(), Calls{});
    EXPECT_EQ(WaitForTransport("play"), (Calls{"open FILE0002.AVI", "play"}));

    ReportTime(0);
    ASSERT_TRUE(m_playback->BeginOpen());
    m_playback->HoldStartsForOpen();
    m_playback->StartAfterOpen(2);
    m_playback->Halt();
    EXPECT_FALSE(m_playback->IsStartPending());
    Engine().Take();
    QSignalSpy ticks(deferred, &QTimer::timeout);
    ASSERT_TRUE(test::RunEventsUntil([&] { return ticks.count() > 6; }, kWaitMs));
    EXPECT_EQ(TakeTransport(), Calls{});
}

TEST_F(PlaybackControllerTest, RateStepsAndTheHalfTurnKeepWhatPlays) {
    StartFromList(0);
    for (int i = 0; i < 11; ++i) {
        m_playback->Faster();
    }
    EXPECT_EQ(m_playback->RateIndex(), 17);
    m_playback->Slower();
    m_playback->Slower();
    Engine().Take();

    // A new engine at the same time and rate, playing on.
    m_playback->Rotate180();
    EXPECT_TRUE(m_playback->IsRotated());
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "rate 3.2", "open FILE0001.AVI", "play"}));
    ReportPlaying();
    EXPECT_EQ(TakeTransport(), Calls{"seek 1500"});

    m_playback->Stop();
    EXPECT_EQ(m_playback->RateIndex(), 7);
    EXPECT_EQ(TakeTransport(), (Calls{"stop", "rate 1.0"}));
}

// Full screen and snapshots pause what plays and play it on afterwards; a
// stopped engine still holds its last medium, perhaps a deleted recording,
// which they must never start.
TEST_F(PlaybackControllerTest, PausingForTheWindowNeverStartsWhatWasStopped) {
    StartFromList(0);
    bool wasPlaying = m_playback->PauseIfPlaying();
    EXPECT_TRUE(wasPlaying);
    m_playback->ResumeIfWasPlaying(wasPlaying);
    EXPECT_EQ(TakeTransport(), (Calls{"pause", "play"}));

    m_playback->Halt();
    Engine().Take();
    wasPlaying = m_playback->PauseIfPlaying();
    EXPECT_FALSE(wasPlaying);
    m_playback->ResumeIfWasPlaying(wasPlaying);
    EXPECT_EQ(TakeTransport(), Calls{});
}

}  // namespace
}  // namespace tavrel
