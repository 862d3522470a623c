// Playback in the viewer's window with the real engine and the real map page,
// driven through the window's own buttons, lists and slider: OPEN, the
// displays following the playing time, double clicks in the lists, rates,
// seeking, the ends of recordings, snapshots, the half turn and a recording
// the engine cannot play. The recordings are generated drives whose speed
// tells which GPS record is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "appsettings.h"
#include "filedialogs.h"
#include "gsensorgraph.h"
#include "languagetable.h"
#include "libvlcplayer.h"
#include "mainwindow.h"
#include "mapview.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "playbackrules.h"
#include "positionslider.h"
#include "privateprofile.h"
#include "qtsupport/answers.h"
#include "qtsupport/exiftags.h"
#include "qtsupport/listinput.h"
#include "qtsupport/playing.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/settingsfolder.h"
#include "qtsupport/webpage.h"
#include "qtsupport/widgetinput.h"
#include "qtsupport/windowjobs.h"
#include "recordingjoiner.h"
#include "speedreadout.h"
#include "stringmodule.h"
#include "testsupport.h"
#include "videosurface.h"
#include "volumeslider.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::RunEventsFor;
using test::RunEventsUntil;

constexpr int kSeconds = 4;
constexpr int kWaitMs = 15000;

// Recording r, second s of the card drives at 30 + 10 r + s km/h.
int SpeedAt(int recording, int second) {
    return 30 + 10 * recording + second;
}

// Three four-second drives: the first two one run, the third an hour later.
// The first may last longer.
samplegen::RecordingRecipe CardRecording(int recording, int firstSeconds = kSeconds) {
    samplegen::DriveSpec drive;
    drive.driveStart = {2026, 5, 1, 8, 0, 0};
    drive.driveOffsetSeconds = recording == 0 ? 0 : recording == 1 ? firstSeconds : 3600;
    drive.seconds = recording == 0 ? firstSeconds : kSeconds;
    drive.width = 160;
    drive.height = 120;
    drive.routeSeed = static_cast<std::uint32_t>(recording + 1);
    samplegen::RecordingRecipe recipe = samplegen::MakeDrivingRecording(drive);
    for (int second = 0; second < static_cast<int>(recipe.gps.size()); ++second) {
        recipe.gps[second].speedKmh = static_cast<std::uint16_t>(SpeedAt(recording, second));
    }
    return recipe;
}

fs::path MakeCard(const std::string& name, int firstSeconds = kSeconds) {
    const fs::path card = test::FreshFolder(name);
    for (int recording = 0; recording < 3; ++recording) {
        test::WriteRecording(card / ("FILE000" + std::to_string(recording + 1) + ".AVI"),
                             samplegen::BuildRecording(CardRecording(recording, firstSeconds)));
    }
    return card;
}

// The decimal degrees the map is given for a raw degrees-and-minutes field.
double Degrees(double raw) {
    const double degrees = std::trunc(raw / 100);
    return degrees + (raw - degrees * 100) / 60;
}

class PlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const fs::path folder = test::FreshFolder("playback");
        test::KeepSettingsIn(folder);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    }

    void SetUp() override {
        fs::remove("Orlin.ini");
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(Player().IsLoaded());
    }

    void TearDown() override {
        m_window->close();
        m_window.reset();
    }

    template <typename Widget = QWidget>
    Widget& Child(const char* name) {
        auto* child = m_window->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    LibVlcPlayer& Player() { return m_window->Playback().Player(); }
    int Current() { return m_window->Catalog().CurrentFile(); }
    int SpeedShown() { return Child<SpeedReadout>("speedReadout").SpeedText().trimmed().toInt(); }

    void Click(const char* button) { QTest::mouseClick(&Child(button), Qt::LeftButton); }

    // OPEN, with the folder dialog answered by folder.
    void Open(const fs::path& folder) {
        m_answers.folder = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        Click("openButton");
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
    }

    bool WaitUntilPlayingPast(std::int64_t timeMs) {
        return test::WaitUntilPlayingPast(m_window->Playback(), timeMs, kWaitMs);
    }

    void DoubleClickRow(const char* list, int row) {
        test::DoubleClickRow(Child<QTreeView>(list), row);
    }

    // Drags the position slider's thumb to a share of its channel.
    void DragSliderTo(double share) {
        auto& slider = Child<PositionSlider>("positionSlider");
        const QRect channel = slider.ChannelRect();
        const QPoint thumb = slider.ThumbRect().center();
        const QPoint to(channel.left() + static_cast<int>(channel.width() * share), thumb.y());
        test::Press(slider, thumb);
        test::DragTo(slider, to);
        test::Release(slider, to);
    }

    // Drags the position slider's thumb to a share of its channel; the time
    // that seeks to.
    std::int64_t SeekWithSliderTo(double share) {
        DragSliderTo(share);
        return Child<PositionSlider>("positionSlider").value() * (Player().GetLength() / 1000);
    }

    // PLAY while playing pauses; true once the button shows it.
    bool PauseWithButton() {
        Click("playButton");
        return RunEventsUntil([&] { return !Child<PictureButton>("playButton").ShowAlt(); },
                              kWaitMs);
    }

    void ExpectMarkerAt(const samplegen::GpsFix& fix) {
        const QVariantList marker =
            MapState(u"[marker.getLatLng().lat, marker.getLatLng().lng]"_s).toList();
        ASSERT_EQ(marker.size(), 2);
        EXPECT_NEAR(marker[0].toDouble(), Degrees(fix.latitudeRaw), 1e-6);
        EXPECT_NEAR(marker[1].toDouble(), Degrees(fix.longitudeRaw), 1e-6);
    }

    QImage Seen() { return test::SeenOnScreen(*m_window, Child("videoSurface")); }

    // A key as the user types it: to whatever has the focus.
    void Press(QKeyCombination key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : m_window.get(), key.key(),
                        key.keyboardModifiers());
    }

    bool WaitUntilPaused() {
        return RunEventsUntil(
            [&] { return Player().IsPaused() && !Child<PictureButton>("playButton").ShowAlt(); },
            kWaitMs);
    }

    // A drop opens once the drop has ended; true when it was taken. An open
    // holds the starts at once, so that is seen even when the scan of a
    // small folder has come and gone between two looks.
    bool Drop(const QList<QUrl>& urls) {
        const bool taken = test::DropUrls(*m_window, urls);
        test::RunEventsUntil(
            [&] { return m_window->HasJobRunning() || m_window->Playback().IsStartPending(); },
            taken ? 1000 : 0);
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
        return taken;
    }

    QVariant MapState(const QString& expression) {
        auto& map = Child<MapView>("mapView");
        EXPECT_TRUE(RunEventsUntil([&] { return map.IsPageLoaded(); }, 30000));
        return test::Evaluate(map.page(), expression);
    }

    std::unique_ptr<MainWindow> m_window;
    test::RecordedAnswers m_answers;
};

TEST_F(PlaybackTest, OpenPlaysTheFirstRecordingAndTheDisplaysFollowIt) {
    const fs::path card = MakeCard("open-card");
    Open(card);
    ASSERT_EQ(m_answers.dialogs.size(), 1u);
    EXPECT_EQ(m_answers.dialogs[0].title, LoadUiString(StringId::SelectFolder));
    EXPECT_EQ(test::RowCount(Child<QTreeView>("runList")), 2);
    EXPECT_EQ(test::RowCount(Child<QTreeView>("recordingList")), 3);
    EXPECT_TRUE(m_window->IsMapEnabled());
    EXPECT_FALSE(Child<VideoSurface>("videoSurface").IsOverlayShown());
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 2) << "the first run's tracks";

    ASSERT_TRUE(WaitUntilPlayingPast(1200));
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(m_window->Playback().IsStartPending());
    // Paused, so that every display holds one moment.
    ASSERT_TRUE(PauseWithButton());
    RunEventsFor(300);

    const int second = SpeedShown() - SpeedAt(0, 0);
    ASSERT_GE(second, 1);
    ASSERT_LT(second, kSeconds);
    EXPECT_TRUE(Child<PictureIndicator>("gpsIndicator").IsActive());
    const double graphMs = Child<GSensorGraph>("gsensorGraph").PositionMs();
    EXPECT_GE(graphMs, second * 1000.0);
    EXPECT_LT(graphMs, (second + 1) * 1000.0);
    EXPECT_GT(Child<PositionSlider>("positionSlider").value(), 0);
    ExpectMarkerAt(CardRecording(0).gps[second]);
    test::KeepScreenshot(Seen(), u"playback-map-follows"_s);

    // The next OPEN starts where this one ended; a folder without GPS data
    // takes the map away and plays all the same.
    const fs::path plain = test::FreshFolder("open-plain");
    test::WriteRecording(plain / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(3, {})));
    Open(plain);
    ASSERT_EQ(m_answers.dialogs.size(), 2u);
    EXPECT_EQ(m_answers.dialogs[1].initialFolder, QString::fromStdString(card.string()));
    EXPECT_EQ(test::RowCount(Child<QTreeView>("recordingList")), 1);
    EXPECT_FALSE(m_window->IsMapEnabled());
    ASSERT_TRUE(WaitUntilPlayingPast(200));
    // The displays follow at the window's next time report, which may still
    // be queued when the engine's clock has moved on.
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            return !Child<PictureIndicator>("gpsIndicator").IsActive() &&
                   !Child<SpeedReadout>("speedReadout").IsValueVisible();
        },
        kWaitMs));
}

TEST_F(PlaybackTest, DoubleClicksInTheListsStartRunsAndRecordings) {
    Open(MakeCard("lists-card"));
    ASSERT_TRUE(WaitUntilPlayingPast(300));

    DoubleClickRow("runList", 1);
    EXPECT_EQ(Current(), 2);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 1) << "the second run's one track";
    EXPECT_TRUE(RunEventsUntil([&] { return SpeedShown() >= SpeedAt(2, 0); }, kWaitMs));

    DoubleClickRow("recordingList", 1);
    EXPECT_EQ(Current(), 1);
    // A second double click before the first start has a playing time is
    // ignored.
    DoubleClickRow("recordingList", 0);
    EXPECT_EQ(Current(), 1);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    // The end of the medium played before, reported late, is not this one's.
    emit Player().endReached(Player().MediaTag() - 1);
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 2);
    EXPECT_EQ(Player().MediaPath(), m_window->Catalog().PathOf(1));
}

TEST_F(PlaybackTest, RatesSeekingAndStop) {
    Open(MakeCard("rates-card"));
    Click("stopButton");
    RunEventsFor(1000);
    EXPECT_FALSE(Player().IsPlaying()) << "STOP cancels the start OPEN arranged";
    DoubleClickRow("recordingList", 0);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    auto& video = Child<VideoSurface>("videoSurface");
    // The engine draws the label into the video itself: only the X server's
    // picture of the screen shows it.
    const auto greenOnPicture = [&] {
        const QPoint origin = video.mapToGlobal(QPoint(0, 0));
        const QImage shot =
            video.screen()
                ->grabWindow(0, origin.x(), origin.y(), video.width(), video.height())
                .toImage();
        return test::CountPixels(
            shot, [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; });
    };
    const int greenAtNormalRate = greenOnPicture();
    for (int press = 0; press < 5; ++press) {
        Click("fasterButton");
    }
    EXPECT_FLOAT_EQ(Player().Rate(), 2.0f);
    EXPECT_TRUE(RunEventsUntil([&] { return greenOnPicture() > greenAtNormalRate + 50; }, kWaitMs))
        << "the 2.0 X label on the picture";
    test::KeepScreenshot(Seen(), u"playback-rate-2.0"_s);
    for (int press = 5; press < 11; ++press) {
        Click("fasterButton");
    }
    EXPECT_EQ(m_window->Playback().RateIndex(), 17);
    EXPECT_FLOAT_EQ(Player().Rate(), 4.0f);
    for (int press = 0; press < 10; ++press) {
        Click("slowerButton");
    }
    EXPECT_EQ(m_window->Playback().RateIndex(), 7);
    EXPECT_FLOAT_EQ(Player().Rate(), 1.0f);

    // From the start of recording 0 again (at twice the speed it may have
    // ended), pause, then seek: the displays go at once, the engine on the
    // next seek tick.
    DoubleClickRow("recordingList", 0);
    ASSERT_TRUE(WaitUntilPlayingPast(100));
    ASSERT_TRUE(PauseWithButton());
    const std::int64_t targetMs = SeekWithSliderTo(0.8);
    ASSERT_GE(targetMs, 3000);
    EXPECT_EQ(SpeedShown(), SpeedAt(0, 3));
    EXPECT_EQ(Child<GSensorGraph>("gsensorGraph").PositionMs(), targetMs);
    EXPECT_TRUE(RunEventsUntil([&] { return Player().GetTime() >= targetMs - 100; }, kWaitMs));
    EXPECT_EQ(SpeedShown(), SpeedAt(0, 3)) << "no report of the old time pulls it back";

    Click("fasterButton");
    Click("stopButton");
    EXPECT_EQ(m_window->Playback().RateIndex(), 7);
    EXPECT_FLOAT_EQ(Player().Rate(), 1.0f);
    EXPECT_EQ(Child<PositionSlider>("positionSlider").value(), 0);
    EXPECT_TRUE(Child<GSensorGraph>("gsensorGraph").IsStopped());
    EXPECT_EQ(Child<GSensorGraph>("gsensorGraph").PositionMs(), 0);
    RunEventsFor(700);
    EXPECT_FALSE(Player().IsPlaying()) << "nothing starts again behind STOP";
}

// A run joined into one file plays as one recording: a seek into its last
// part through the position slider brings the speed, the G-sensor cursor and
// the map marker to that part's telemetry, not to the first part's.
TEST_F(PlaybackTest, AJoinedRunSeeksIntoItsLastPartAndTheDisplaysFollowThere) {
    const fs::path run = test::FreshFolder("joined-run-parts");
    std::vector<std::string> parts;
    for (int recording = 0; recording < 2; ++recording) {
        samplegen::RecordingRecipe recipe = CardRecording(recording);
        // The first part leans one way, the last the other.
        for (samplegen::GSample& sample : recipe.gsensor) {
            sample.x = static_cast<std::int8_t>(recording == 0 ? -64 : 64);
        }
        parts.push_back(
            test::WriteRecording(run / ("FILE000" + std::to_string(recording + 1) + ".AVI"),
                                 samplegen::BuildRecording(recipe)));
    }
    const fs::path card = test::FreshFolder("joined-card");
    JoinRequest request;
    request.parts = parts;
    request.output = (card / "FILE0001.AVI").string();
    const JoinResult joined = JoinRecordings(request);
    ASSERT_TRUE(joined.ok) << joined.error;

    Open(card);
    EXPECT_EQ(test::RowCount(Child<QTreeView>("recordingList")), 1);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    EXPECT_NEAR(Player().GetLength(), 2 * kSeconds * 1000, 250) << "the whole run";
    ASSERT_TRUE(PauseWithButton());

    const std::int64_t targetMs = SeekWithSliderTo(0.8);
    const int second = static_cast<int>(targetMs / 1000) - kSeconds;
    ASSERT_GE(second, 1) << "a second of the last part";
    ASSERT_LT(second, kSeconds);
    EXPECT_TRUE(RunEventsUntil([&] { return Player().GetTime() >= targetMs - 100; }, kWaitMs))
        << "the engine seeks there";
    EXPECT_EQ(SpeedShown(), SpeedAt(1, second));
    auto& graph = Child<GSensorGraph>("gsensorGraph");
    EXPECT_EQ(graph.PositionMs(), targetMs);
    EXPECT_GT(graph.ReadoutText(0).section(u' ', 1, 1).toDouble(), 0.0)
        << graph.ReadoutText(0).toStdString();
    ExpectMarkerAt(CardRecording(1).gps[static_cast<std::size_t>(second)]);
    test::KeepScreenshot(Seen(), u"joined-run-last-part"_s);

    // Played on from there, it reaches the last part's last second.
    Click("playButton");
    EXPECT_TRUE(RunEventsUntil([&] { return SpeedShown() == SpeedAt(1, kSeconds - 1); }, kWaitMs));
}

TEST_F(PlaybackTest, EndsGoOnWithTheNextRecordingAndTheLastLeavesTheFirstPaused) {
    Open(MakeCard("ends-card"));
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    DoubleClickRow("recordingList", 1);
    ASSERT_TRUE(WaitUntilPlayingPast(300));

    EXPECT_TRUE(RunEventsUntil([&] { return Current() == 2 && Player().IsPlaying(); }, kWaitMs))
        << "the end of recording 1 goes on with recording 2";
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 1) << "recording 2's run";

    ASSERT_TRUE(RunEventsUntil([&] { return Current() == 0; }, kWaitMs));
    auto& playButton = Child<PictureButton>("playButton");
    ASSERT_TRUE(
        RunEventsUntil([&] { return Player().IsPaused() && !playButton.ShowAlt(); }, kWaitMs));
    RunEventsFor(1000);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_LT(Player().GetTime(), 500) << "paused at its start";
    EXPECT_EQ(Child<PositionSlider>("positionSlider").value(), 0);
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 2) << "the first run's tracks again";

    // Auto-play-next off: the recording that ended waits at its start.
    Click("loopButton");
    Click("playButton");
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    ASSERT_TRUE(
        RunEventsUntil([&] { return Player().IsPaused() && !playButton.ShowAlt(); }, kWaitMs));
    RunEventsFor(1000);
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_LT(Player().GetTime(), 500);
    EXPECT_EQ(Child<PositionSlider>("positionSlider").value(), 0);
    EXPECT_LT(Child<GSensorGraph>("gsensorGraph").PositionMs(), 500);
}

TEST_F(PlaybackTest, SnapshotsAndTheHalfTurnKeepThePlaceAndThePause) {
    Open(MakeCard("snap-card"));
    ASSERT_TRUE(WaitUntilPlayingPast(1500));

    const fs::path shots = test::FreshFolder("snapshots");
    for (const char* name : {"crossing", "crossing.png"}) {
        m_answers.folder = QUrl::fromLocalFile(QString::fromStdString((shots / name).string()));
        Click("snapshotButton");
        EXPECT_TRUE(Player().IsPlaying()) << "playback goes on after " << name;
    }
    const QImage jpeg(QString::fromStdString((shots / "crossing.jpg").string()), "JPEG");
    const QImage png(QString::fromStdString((shots / "crossing.png").string()), "PNG");
    EXPECT_EQ(jpeg.size(), QSize(160, 120));
    EXPECT_EQ(png.size(), QSize(160, 120));
    // A snapshot that cannot be saved says so.
    const QString nowhere = QString::fromStdString((shots / "gone" / "x.jpg").string());
    m_answers.folder = QUrl::fromLocalFile(nowhere);
    m_answers.boxes.clear();
    Click("snapshotButton");
    ASSERT_EQ(m_answers.boxes.size(), 1u);
    EXPECT_EQ(m_answers.boxes[0].text,
              LoadUiString(StringId::SnapshotFailed).replace(u"%s"_s, nowhere));
    EXPECT_TRUE(Player().IsPlaying());

    ASSERT_TRUE(PauseWithButton());
    const std::int64_t pausedAt = Player().GetTime();
    // The snapshot carries the frame's time and the fix the displays show.
    ASSERT_TRUE(Child<PictureIndicator>("gpsIndicator").IsActive());
    m_answers.folder = QUrl::fromLocalFile(QString::fromStdString((shots / "paused.jpg").string()));
    Click("snapshotButton");
    const QJsonObject tags = test::ReadExifTags(shots / "paused.jpg");
    EXPECT_EQ(tags[u"EXIF:GPSSpeed"_s].toInt(), SpeedShown());
    EXPECT_EQ(SpeedShown(), SpeedAt(0, static_cast<int>(pausedAt / 1000)));
    EXPECT_EQ(tags[u"EXIF:DateTimeOriginal"_s].toString(),
              u"2026:05:01 08:00:%1"_s.arg(pausedAt / 1000, 2, 10, QChar(u'0')));
    EXPECT_EQ(tags[u"EXIF:GPSTimeStamp"_s].toString(),
              tags[u"EXIF:DateTimeOriginal"_s].toString().mid(11));
    // The half-turn button is hidden; its command still works.
    emit Child<PictureButton>("rotateButton").clicked();
    EXPECT_TRUE(
        RunEventsUntil([&] { return std::abs(Player().GetTime() - pausedAt) < 300; }, kWaitMs));
    RunEventsFor(1000);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_FALSE(Child<PictureButton>("playButton").ShowAlt());
    EXPECT_LT(std::abs(Player().GetTime() - pausedAt), 300);
}

// The window's keys, through the same paths as the buttons and sliders: the
// displays follow a seek at once and the engine on the next seek tick. A
// list that has the focus keeps Up and Down for its rows; every other key
// stays the window's.
TEST_F(PlaybackTest, KeysPlaySeekChangeTheVolumeAndTheRecordingWhateverHasTheFocus) {
    constexpr int kLongSeconds = 70;
    Open(MakeCard("keys-card", kLongSeconds));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(WaitUntilPlayingPast(1000));
    Press(Qt::Key_Space);
    ASSERT_TRUE(WaitUntilPaused());
    const std::int64_t lengthMs = Player().GetLength();
    ASSERT_GE(lengthMs, (kLongSeconds - 1) * 1000);

    auto& graph = Child<GSensorGraph>("gsensorGraph");
    auto& slider = Child<PositionSlider>("positionSlider");
    struct Seek {
        QKeyCombination key;
        std::int64_t byMs;
    };
    const Seek seeks[] = {
        {Qt::Key_Right, 5000},
        {Qt::SHIFT | Qt::Key_Right, 30000},
        {Qt::Key_Left, -5000},
        {Qt::SHIFT | Qt::Key_Left, -30000},
        {Qt::SHIFT | Qt::Key_Left, -30000},  // to the start
    };
    for (const Seek& seek : seeks) {
        const std::int64_t fromMs = Player().GetTime();
        const std::int64_t targetMs = std::clamp<std::int64_t>(fromMs + seek.byMs, 1, lengthMs);
        SCOPED_TRACE(testing::Message() << fromMs << " ms by " << seek.byMs);
        Press(seek.key);
        EXPECT_EQ(graph.PositionMs(), targetMs);
        EXPECT_EQ(SpeedShown(), SpeedAt(0, static_cast<int>(targetMs / 1000)));
        EXPECT_EQ(slider.value(), SliderPosition(targetMs, lengthMs));
        EXPECT_TRUE(
            RunEventsUntil([&] { return std::abs(Player().GetTime() - targetMs) < 150; }, kWaitMs))
            << Player().GetTime();
    }
    // Presses faster than the seek tick add up.
    const std::int64_t startMs = std::max<std::int64_t>(Player().GetTime(), 0);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(graph.PositionMs(), startMs + 10000);
    EXPECT_TRUE(RunEventsUntil(
        [&] { return std::abs(Player().GetTime() - (startMs + 10000)) < 150; }, kWaitMs));
    EXPECT_TRUE(Player().IsPaused()) << "seeking keeps the pause";

    // The volume slider and the engine agree; the slider keeps to its range.
    auto& volume = Child<VolumeSlider>("volumeSlider");
    struct Step {
        Qt::Key key;
        int slider;
    };
    for (const Step step : {Step{Qt::Key_Down, 95}, Step{Qt::Key_Down, 90}, Step{Qt::Key_Up, 95},
                            Step{Qt::Key_Up, 100}, Step{Qt::Key_Up, 100}}) {
        Press(step.key);
        EXPECT_EQ(volume.value(), step.slider);
        EXPECT_EQ(Player().Volume(), 2 * step.slider);
    }
    auto& mute = Child<PictureButton>("muteButton");
    Press(Qt::Key_M);
    EXPECT_TRUE(mute.ShowAlt()) << "muted";
    Press(Qt::Key_M);
    EXPECT_FALSE(mute.ShowAlt());

    // Full screen with F and F11; Escape only leaves it, and in full screen
    // the keys still work.
    Press(Qt::Key_F);
    EXPECT_TRUE(m_window->IsFullScreen());
    const std::int64_t fullScreenTargetMs = Player().GetTime() + 5000;
    Press(Qt::Key_Right);
    EXPECT_EQ(graph.PositionMs(), fullScreenTargetMs);
    EXPECT_TRUE(RunEventsUntil(
        [&] { return std::abs(Player().GetTime() - fullScreenTargetMs) < 150; }, kWaitMs));
    Press(Qt::Key_F11);
    EXPECT_FALSE(m_window->IsFullScreen());
    Press(Qt::Key_F11);
    EXPECT_TRUE(m_window->IsFullScreen());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(m_window->IsFullScreen());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->IsFullScreen());
    EXPECT_TRUE(WaitUntilPaused()) << "the pause outlasts full screen and Escape";

    // A list that has the focus moves its row with Up and Down; Space, the
    // seeks and Page Down are still the window's.
    auto& recordings = Child<QTreeView>("recordingList");
    const QRect firstRow = test::RowRect(recordings, 0);
    QTest::mouseClick(recordings.viewport(), Qt::LeftButton, Qt::NoModifier, firstRow.center());
    ASSERT_EQ(QApplication::focusWidget(), &recordings);
    Press(Qt::Key_Down);
    EXPECT_EQ(recordings.currentIndex().row(), 1);
    EXPECT_EQ(volume.value(), 100);
    const std::int64_t beforeMs = Player().GetTime();
    Press(Qt::Key_Right);
    EXPECT_EQ(graph.PositionMs(), beforeMs + 5000);
    // PLAY drops a seek still waiting for its tick, as after the slider.
    EXPECT_TRUE(RunEventsUntil(
        [&] { return std::abs(Player().GetTime() - (beforeMs + 5000)) < 150; }, kWaitMs));
    Press(Qt::Key_Space);
    EXPECT_TRUE(WaitUntilPlayingPast(beforeMs + 5000)) << "played on from where it went";
    EXPECT_EQ(Current(), 0);

    Press(Qt::Key_PageDown);
    EXPECT_EQ(Current(), 1);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Current(), 2);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Current(), 2) << "after the last there is none";
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Player().MediaPath(), m_window->Catalog().PathOf(1));
    ASSERT_TRUE(WaitUntilPlayingPast(300));

    // Ctrl+O from the run list: OPEN's folder dialog, cancelled here.
    auto& runs = Child<QTreeView>("runList");
    QTest::mouseClick(runs.viewport(), Qt::LeftButton, Qt::NoModifier,
                      test::RowRect(runs, 0).center());
    ASSERT_EQ(QApplication::focusWidget(), &runs);
    m_answers.folder = QUrl();
    Press(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(m_answers.dialogs.size(), 2u);
}

// Ctrl+O in full screen onto a folder without recordings leaves nothing to
// play; F, Escape and a double click on the video still leave full screen.
TEST_F(PlaybackTest, FullScreenIsLeftWhateverTheCatalogHolds) {
    const fs::path card = MakeCard("leave-card", 3);
    const QUrl none =
        QUrl::fromLocalFile(QString::fromStdString(test::FreshFolder("none").string()));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const std::function<void()> ways[] = {
        [&] { Press(Qt::Key_F); },
        [&] { Press(Qt::Key_Escape); },
        [&] { QTest::mouseDClick(&Child("videoSurface"), Qt::LeftButton); },
    };
    for (const auto& leave : ways) {
        Open(card);
        ASSERT_TRUE(WaitUntilPlayingPast(0));
        Press(Qt::Key_F);
        ASSERT_TRUE(m_window->IsFullScreen());
        m_answers.folder = none;
        Press(Qt::CTRL | Qt::Key_O);
        ASSERT_TRUE(test::WaitForWindowJob(*m_window));
        ASSERT_TRUE(m_window->Catalog().Files().empty());
        leave();
        EXPECT_FALSE(m_window->IsFullScreen());
        EXPECT_TRUE(Child("playButton").isVisible());
    }
}

// A folder dropped on the window opens as after OPEN's dialog; a recording
// opens its folder and starts itself; anything else is refused, and a drop
// waits for a start under way as OPEN does.
TEST_F(PlaybackTest, AFolderOrARecordingDroppedOnTheWindowOpens) {
    const fs::path card = MakeCard("drop-card");
    const auto url = [](const fs::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    };
    std::ofstream(card / "notes.txt") << "not a recording";
    EXPECT_FALSE(Drop({url(card / "notes.txt")}));
    EXPECT_FALSE(Drop({QUrl(u"https://example.org/FILE0001.AVI"_s)}));
    EXPECT_FALSE(Drop({url(card / "FILE0009.AVI")})) << "no such file";
    RunEventsFor(100);
    EXPECT_TRUE(m_window->Catalog().Files().empty());

    ASSERT_TRUE(Drop({url(card / "FILE0002.AVI")}));
    ASSERT_TRUE(RunEventsUntil([&] { return m_window->Catalog().Files().size() == 3; }, kWaitMs));
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Player().MediaPath(), m_window->Catalog().PathOf(1));
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 2) << "its run's tracks";
    EXPECT_EQ(AppSettings::Instance().GetLastFolder(), QString::fromStdString(card.string()));
    EXPECT_TRUE(m_answers.dialogs.empty());

    // A folder without GPS data, then at once the card again: the second drop
    // comes while the first folder's recording is about to start.
    const fs::path plain = test::FreshFolder("drop-plain");
    test::WriteRecording(plain / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(3, {})));
    ASSERT_TRUE(Drop({url(plain)}));
    RunEventsFor(50);
    ASSERT_TRUE(Drop({url(card), url(plain)}));
    RunEventsFor(50);
    EXPECT_EQ(m_window->Catalog().Files().size(), 1u) << "the card waits";
    ASSERT_TRUE(WaitUntilPlayingPast(200));
    EXPECT_EQ(Player().MediaPath(), m_window->Catalog().PathOf(0));

    ASSERT_TRUE(Drop({url(card), url(plain)}));
    ASSERT_TRUE(RunEventsUntil([&] { return m_window->Catalog().Files().size() == 3; }, kWaitMs));
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    EXPECT_EQ(Current(), 0) << "a folder starts with its first recording";
}

// A double click on the speed read-out shows mph (speed x 10 / 16) and back;
// the choice outlives the window.
TEST_F(PlaybackTest, TheSpeedUnitSwitchesOnADoubleClickAndStaysAfterARestart) {
    const fs::path card = MakeCard("unit-card");
    Open(card);
    ASSERT_TRUE(WaitUntilPlayingPast(1200));
    Click("playButton");
    ASSERT_TRUE(WaitUntilPaused());
    auto* readout = &Child<SpeedReadout>("speedReadout");
    EXPECT_EQ(readout->UnitText(), u"Km/h"_s);
    const int kmh = SpeedShown();
    ASSERT_GE(kmh, SpeedAt(0, 1));

    const QRect before = m_window->geometry();
    QTest::mouseDClick(readout, Qt::LeftButton);
    EXPECT_EQ(readout->UnitText(), u"mph"_s);
    EXPECT_EQ(SpeedShown(), kmh * 10 / 16);
    EXPECT_EQ(m_window->geometry(), before) << "the double click is not the window's maximise";
    EXPECT_EQ(ReadProfileInt(AppSettings::Instance().IniPath(), u"UI", u"SPEED_MPH", -1), 1);
    RunEventsFor(300);
    test::KeepScreenshot(Seen(), u"speed-in-mph"_s);

    // Started again, the window shows mph from the first report.
    m_window->close();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    readout = &Child<SpeedReadout>("speedReadout");
    EXPECT_EQ(readout->UnitText(), u"mph"_s);
    Open(card);
    ASSERT_TRUE(WaitUntilPlayingPast(2200));
    Click("playButton");
    ASSERT_TRUE(WaitUntilPaused());
    RunEventsFor(300);
    const int second = static_cast<int>(Player().GetTime() / 1000);
    EXPECT_EQ(SpeedShown(), SpeedAt(0, second) * 10 / 16);
    EXPECT_EQ(readout->UnitText(), u"mph"_s);
    test::KeepScreenshot(Seen(), u"speed-in-mph-after-restart"_s);

    QTest::mouseDClick(readout, Qt::LeftButton);
    EXPECT_EQ(readout->UnitText(), u"Km/h"_s);
    EXPECT_EQ(SpeedShown(), SpeedAt(0, second));
    EXPECT_EQ(ReadProfileInt(AppSettings::Instance().IniPath(), u"UI", u"SPEED_MPH", -1), 0);
}

// Counts the video surface's paints while its scan counter shows, and keeps a
// picture of the window from the middle of the scan.
class ScanWatcher : public QObject {
public:
    ScanWatcher(MainWindow& window, VideoSurface& surface) : m_window(window), m_surface(surface) {
        m_surface.installEventFilter(this);
    }

    int paints = 0;
    QImage midScan;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || !m_surface.IsOverlayShown() || m_grabbing) {
            return false;
        }
        ++paints;
        if (midScan.isNull() && m_surface.ScanCounter() > 0) {
            m_grabbing = true;
            midScan = m_window.grab().toImage();
            m_grabbing = false;
        }
        return false;
    }

private:
    MainWindow& m_window;
    VideoSurface& m_surface;
    bool m_grabbing = false;
};

TEST_F(PlaybackTest, ALargeFolderIsCountedOnTheVideo) {
    const fs::path card = test::FreshFolder("large-card");
    constexpr int kRecordings = 600;
    for (int recording = 0; recording < kRecordings; ++recording) {
        char name[16];
        std::snprintf(name, sizeof name, "FILE%04d.AVI", recording);
        test::WriteRecording(card / (recording % 2 == 0 ? "A" : "B") / name,
                             samplegen::BuildRecording(test::ShortRecording(
                                 1, samplegen::WallClock{}.Plus(recording * 60))));
    }
    auto& surface = Child<VideoSurface>("videoSurface");
    ScanWatcher watcher(*m_window, surface);
    QElapsedTimer clock;
    clock.start();
    Open(card);
    const qint64 openMs = clock.elapsed();

    EXPECT_EQ(test::RowCount(Child<QTreeView>("recordingList")), kRecordings);
    EXPECT_EQ(surface.ScanCounter(), m_window->Catalog().ScanCount());
    // The scan runs on a thread of its own and reports twenty times a
    // second; the window paints what reaches it.
    EXPECT_LE(watcher.paints, openMs / 50 + 3) << "no more than twenty a second";
    EXPECT_LT(watcher.paints, kRecordings / 10);
    if (!watcher.midScan.isNull()) {
        test::KeepScreenshot(watcher.midScan, u"open-scan-counter"_s);
    }
    ASSERT_TRUE(WaitUntilPlayingPast(100));
}

TEST_F(PlaybackTest, ARecordingTheEngineCannotPlayIsReportedAndHoldsOffOpen) {
    // A card pulled out between the scan and the start.
    const fs::path card = MakeCard("pulled-card");
    Child<QTimer>("startGuardTimer").setInterval(2000);
    Open(card);
    fs::remove(card / "FILE0001.AVI");
    ASSERT_TRUE(RunEventsUntil([&] { return !m_answers.boxes.empty(); }, kWaitMs));
    EXPECT_EQ(m_answers.boxes[0].text, LoadPlatformString(StringId::PlayerError));

    Open(card);
    EXPECT_EQ(m_answers.dialogs.size(), 1u) << "OPEN waits for the start guard";
    RunEventsFor(2500);
    Open(card);
    EXPECT_EQ(m_answers.dialogs.size(), 2u);
    EXPECT_EQ(test::RowCount(Child<QTreeView>("recordingList")), 2);
}

}  // namespace
}  // namespace tavrel
