// Playback in the viewer's window with the real engine and the real map page,
// driven through the window's own buttons, lists and slider: OPEN, the
// displays following the playing time, double clicks in the lists, rates,
// seeking, the ends of recordings, snapshots, the half turn and a recording
// the engine cannot play. The recordings are generated drives whose speed
// tells which GPS record is shown.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "filedialogs.h"
#include "gsensorgraph.h"
#include "languagetable.h"
#include "libvlcplayer.h"
#include "mainwindow.h"
#include "mapview.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "positionslider.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/webpage.h"
#include "qtsupport/widgetinput.h"
#include "speedreadout.h"
#include "startpending.h"
#include "stringmodule.h"
#include "testsupport.h"
#include "videosurface.h"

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
samplegen::RecordingSpec CardRecording(int recording) {
    samplegen::DriveSpec drive;
    drive.driveStart = {2026, 5, 1, 8, 0, 0};
    drive.driveOffsetSeconds = recording < 2 ? recording * kSeconds : 3600;
    drive.seconds = kSeconds;
    drive.width = 160;
    drive.height = 120;
    drive.routeSeed = static_cast<std::uint32_t>(recording + 1);
    samplegen::RecordingSpec spec = samplegen::MakeDrivingRecording(drive);
    for (int second = 0; second < static_cast<int>(spec.gps.size()); ++second) {
        spec.gps[second].speedKmh = static_cast<std::uint16_t>(SpeedAt(recording, second));
    }
    return spec;
}

fs::path MakeCard(const std::string& name) {
    const fs::path card = test::FreshFolder(name);
    for (int recording = 0; recording < 3; ++recording) {
        test::WriteRecording(card / ("FILE000" + std::to_string(recording + 1) + ".AVI"),
                             samplegen::BuildRecording(CardRecording(recording)));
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
        fs::current_path(folder);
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
        g_startPending.store(0);
    }

    template <typename Widget = QWidget>
    Widget& Child(const char* name) {
        auto* child = m_window->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    LibVlcPlayer& Player() { return m_window->Player(); }
    int Current() { return m_window->Catalog().CurrentFile(); }
    int SpeedShown() { return Child<SpeedReadout>("speedReadout").SpeedText().trimmed().toInt(); }

    void Click(const char* button) { QTest::mouseClick(&Child(button), Qt::LeftButton); }

    // OPEN, with the folder dialog answered by folder.
    void Open(const fs::path& folder) {
        m_answer = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        Click("openButton");
    }

    bool WaitUntilPlayingPast(std::int64_t timeMs) {
        return RunEventsUntil([&] { return Player().IsPlaying() && Player().GetTime() > timeMs; },
                              kWaitMs);
    }

    void DoubleClickRow(const char* list, int row) {
        auto& view = Child<QTreeWidget>(list);
        const QRect rect = view.visualItemRect(view.topLevelItem(row));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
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

    QImage Seen() { return test::SeenOnScreen(*m_window, Child("videoSurface")); }

    QVariant MapState(const QString& expression) {
        auto& map = Child<MapView>("mapView");
        EXPECT_TRUE(RunEventsUntil([&] { return map.IsPageLoaded(); }, 30000));
        return test::Evaluate(map.page(), expression);
    }

    std::unique_ptr<MainWindow> m_window;
    QUrl m_answer;
    std::vector<FileDialogRequest> m_dialogs;
    ScopedFileDialogAnswerer m_dialogAnswerer{[this](const FileDialogRequest& request) {
        m_dialogs.push_back(request);
        return m_answer;
    }};
    std::vector<MessageBoxRequest> m_boxes;
    ScopedMessageBoxAnswerer m_boxAnswerer{[this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return MessageBoxAnswer::Ok;
    }};
};

TEST_F(PlaybackTest, OpenPlaysTheFirstRecordingAndTheDisplaysFollowIt) {
    const fs::path card = MakeCard("open-card");
    Open(card);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0].title, LoadUiString(StringId::SelectFolder));
    EXPECT_EQ(Child<QTreeWidget>("runList").topLevelItemCount(), 2);
    EXPECT_EQ(Child<QTreeWidget>("recordingList").topLevelItemCount(), 3);
    EXPECT_TRUE(m_window->IsMapEnabled());
    EXPECT_FALSE(Child<VideoSurface>("videoSurface").IsOverlayShown());
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 2) << "the first run's tracks";

    ASSERT_TRUE(WaitUntilPlayingPast(1200));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(g_startPending.load(), 0);
    Click("playButton");  // pause, so that every display holds one moment
    ASSERT_TRUE(
        RunEventsUntil([&] { return !Child<PictureButton>("playButton").ShowAlt(); }, kWaitMs));
    RunEventsFor(300);

    const int second = SpeedShown() - SpeedAt(0, 0);
    ASSERT_GE(second, 1);
    ASSERT_LT(second, kSeconds);
    EXPECT_TRUE(Child<PictureIndicator>("gpsIndicator").IsActive());
    const double graphMs = Child<GSensorGraph>("gsensorGraph").PositionMs();
    EXPECT_GE(graphMs, second * 1000.0);
    EXPECT_LT(graphMs, (second + 1) * 1000.0);
    EXPECT_GT(Child<PositionSlider>("positionSlider").value(), 0);
    const samplegen::GpsFix fix = CardRecording(0).gps[second];
    const QVariantList marker =
        MapState(u"[marker.getLatLng().lat, marker.getLatLng().lng]"_s).toList();
    ASSERT_EQ(marker.size(), 2);
    EXPECT_NEAR(marker[0].toDouble(), Degrees(fix.latitudeRaw), 1e-6);
    EXPECT_NEAR(marker[1].toDouble(), Degrees(fix.longitudeRaw), 1e-6);
    test::KeepScreenshot(Seen(), u"playback-map-follows"_s);

    // The next OPEN starts where this one ended; a folder without GPS data
    // takes the map away and plays all the same.
    const fs::path plain = test::FreshFolder("open-plain");
    test::WriteRecording(plain / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(3, {})));
    Open(plain);
    ASSERT_EQ(m_dialogs.size(), 2u);
    EXPECT_EQ(m_dialogs[1].initialFolder, QString::fromStdString(card.string()));
    EXPECT_EQ(Child<QTreeWidget>("recordingList").topLevelItemCount(), 1);
    EXPECT_FALSE(m_window->IsMapEnabled());
    ASSERT_TRUE(WaitUntilPlayingPast(200));
    EXPECT_FALSE(Child<PictureIndicator>("gpsIndicator").IsActive());
    EXPECT_FALSE(Child<SpeedReadout>("speedReadout").IsValueVisible());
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
    EXPECT_TRUE(RunEventsUntil([&] { return greenOnPicture() > greenAtNormalRate + 50; }, 2000))
        << "the 2.0 X label on the picture";
    test::KeepScreenshot(Seen(), u"playback-rate-2.0"_s);
    for (int press = 5; press < 11; ++press) {
        Click("fasterButton");
    }
    EXPECT_EQ(m_window->RateIndex(), 17);
    EXPECT_FLOAT_EQ(Player().Rate(), 4.0f);
    for (int press = 0; press < 10; ++press) {
        Click("slowerButton");
    }
    EXPECT_EQ(m_window->RateIndex(), 7);
    EXPECT_FLOAT_EQ(Player().Rate(), 1.0f);

    // From the start of recording 0 again (at twice the speed it may have
    // ended), pause, then seek: the displays go at once, the engine on the
    // next seek tick.
    DoubleClickRow("recordingList", 0);
    ASSERT_TRUE(WaitUntilPlayingPast(100));
    Click("playButton");
    ASSERT_TRUE(
        RunEventsUntil([&] { return !Child<PictureButton>("playButton").ShowAlt(); }, kWaitMs));
    DragSliderTo(0.8);
    const std::int64_t targetMs =
        Child<PositionSlider>("positionSlider").value() * (Player().GetLength() / 1000);
    ASSERT_GE(targetMs, 3000);
    EXPECT_EQ(SpeedShown(), SpeedAt(0, 3));
    EXPECT_EQ(Child<GSensorGraph>("gsensorGraph").PositionMs(), targetMs);
    EXPECT_TRUE(RunEventsUntil([&] { return Player().GetTime() >= targetMs - 100; }, 2000));
    EXPECT_EQ(SpeedShown(), SpeedAt(0, 3)) << "no report of the old time pulls it back";

    Click("fasterButton");
    Click("stopButton");
    EXPECT_EQ(m_window->RateIndex(), 7);
    EXPECT_FLOAT_EQ(Player().Rate(), 1.0f);
    EXPECT_EQ(Child<PositionSlider>("positionSlider").value(), 0);
    EXPECT_TRUE(Child<GSensorGraph>("gsensorGraph").IsStopped());
    EXPECT_EQ(Child<GSensorGraph>("gsensorGraph").PositionMs(), 0);
    RunEventsFor(700);
    EXPECT_FALSE(Player().IsPlaying()) << "nothing starts again behind STOP";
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
        m_answer = QUrl::fromLocalFile(QString::fromStdString((shots / name).string()));
        Click("snapshotButton");
        EXPECT_TRUE(Player().IsPlaying()) << "playback goes on after " << name;
    }
    const QImage jpeg(QString::fromStdString((shots / "crossing.jpg").string()), "JPEG");
    const QImage png(QString::fromStdString((shots / "crossing.png").string()), "PNG");
    EXPECT_EQ(jpeg.size(), QSize(160, 120));
    EXPECT_EQ(png.size(), QSize(160, 120));

    Click("playButton");
    ASSERT_TRUE(
        RunEventsUntil([&] { return !Child<PictureButton>("playButton").ShowAlt(); }, kWaitMs));
    const std::int64_t pausedAt = Player().GetTime();
    // The half-turn button is hidden; its command still works.
    emit Child<PictureButton>("rotateButton").clicked();
    EXPECT_TRUE(
        RunEventsUntil([&] { return std::abs(Player().GetTime() - pausedAt) < 300; }, kWaitMs));
    RunEventsFor(1000);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_FALSE(Child<PictureButton>("playButton").ShowAlt());
    EXPECT_LT(std::abs(Player().GetTime() - pausedAt), 300);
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

TEST_F(PlaybackTest, ALargeFolderIsCountedOnTheVideoTenTimesASecond) {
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

    EXPECT_EQ(Child<QTreeWidget>("recordingList").topLevelItemCount(), kRecordings);
    EXPECT_EQ(surface.ScanCounter(), m_window->Catalog().ScanCount());
    EXPECT_LE(watcher.paints, openMs / 100 + 3) << "no more than ten a second";
    EXPECT_LT(watcher.paints, kRecordings / 10);
    EXPECT_FALSE(watcher.midScan.isNull()) << "the count shows while the scan runs";
    test::KeepScreenshot(watcher.midScan, u"open-scan-counter"_s);
    ASSERT_TRUE(WaitUntilPlayingPast(100));
}

TEST_F(PlaybackTest, ARecordingTheEngineCannotPlayIsReportedAndHoldsOffOpen) {
    // A card pulled out between the scan and the start.
    const fs::path card = MakeCard("pulled-card");
    Child<QTimer>("startGuardTimer").setInterval(2000);
    Open(card);
    fs::remove(card / "FILE0001.AVI");
    ASSERT_TRUE(RunEventsUntil([&] { return !m_boxes.empty(); }, kWaitMs));
    EXPECT_EQ(m_boxes[0].text, LoadPlatformString(StringId::PlayerError));

    Open(card);
    EXPECT_EQ(m_dialogs.size(), 1u) << "OPEN waits for the start guard";
    RunEventsFor(2500);
    Open(card);
    EXPECT_EQ(m_dialogs.size(), 2u);
    EXPECT_EQ(Child<QTreeWidget>("recordingList").topLevelItemCount(), 2);
}

}  // namespace
}  // namespace tavrel
