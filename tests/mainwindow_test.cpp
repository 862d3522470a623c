// The viewer's window driven through its own widgets: closing, the settings
// it starts from and writes back, its tooltips, its size presets, shape, grip
// and splitters, and full screen on a generated recording. The window holds
// the web map, so these run on the X server the test command provides.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QTreeView>

#include "application.h"
#include "appsettings.h"
#include "compass.h"
#include "filedialogs.h"
#include "gsensorgraph.h"
#include "languagetable.h"
#include "libvlcplayer.h"
#include "mainwindow.h"
#include "mapview.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "privateprofile.h"
#include "qtsupport/listinput.h"
#include "qtsupport/modal.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/settingsfolder.h"
#include "qtsupport/widgetinput.h"
#include "qtsupport/windowjobs.h"
#include "recordinglist.h"
#include "runlist.h"
#include "settingsdialog.h"
#include "speedreadout.h"
#include "stringmodule.h"
#include "testsupport.h"
#include "unlistablefolder.h"
#include "videoframe.h"
#include "videosurface.h"
#include "volumeslider.h"
#include "windowlayout.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// A library name the player is asked to load and cannot, so each window from Open starts without
// the engine, and the engine warning is the first box the answerer records.
constexpr char kMissingEngine[] = "libtavrel-no-such-engine.so";

// Every test gets its own message box answerer, which records each request in order and answers
// Ok, and a file dialog answerer that cancels; tests that need a folder chosen put a scoped
// answerer of their own on top for as long as it lives.
class MainWindowTest : public ::testing::Test {
protected:
    // The settings file lives in the working directory of the first settings
    // call, so every test of the process shares one folder and file.
    static void SetUpTestSuite() {
        // Static, so the folder is made once per process even though SetUpTestSuite runs for each
        // suite that uses this fixture.
        static const fs::path folder = test::FreshFolder("mainwindow");
        // Must come before the first settings call, since that call fixes where the file lives for
        // the whole process.
        test::KeepSettingsIn(folder);
        // As the program starts: only the video surface is a native window.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    }

    // Removing the file before each test keeps toggles and window places written by one test out
    // of the next; a test that needs settings writes them afterwards with WriteSettings.
    void SetUp() override { fs::remove("Orlin.ini"); }

    // The settings file as the program starts with it: it reads its language
    // once, when its settings are first used.
    static void WriteSettings(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so ReadLanguage below sees
        // the whole text.
        std::ofstream("Orlin.ini") << text;
        AppSettings::Instance().ReadLanguage();
    }

    static int Setting(const char16_t* section, const char16_t* key) {
        // Reads the same file the window writes back to; -1 as the default tells a missing key
        // apart from a toggle that wrote 0.
        return ReadProfileInt(AppSettings::Instance().IniPath(), section, key, -1);
    }

    // Without the engine, whose warning the answerer takes; shown and exposed.
    std::unique_ptr<MainWindow> Open() {
        // The window's constructor tries to load kMissingEngine; the warning it then raises goes
        // to m_answerer, not to the screen.
        auto window = std::make_unique<MainWindow>(kMissingEngine);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    template <typename Widget = QWidget>
    static Widget& Child(MainWindow& window, const char* name) {
        // Matches the widget's object name, and only among children of type Widget, so a widget
        // with the right name but another type is not found.
        auto* child = window.findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    static void ClickButton(MainWindow& window, const char* name) {
        // QTest clicks the centre of the widget when no position is given.
        QTest::mouseClick(&Child(window, name), Qt::LeftButton);
    }

    // The whole geometry of the screen the window is on, which the presets, maximise and full
    // screen are compared against.
    static QRect Monitor(const MainWindow& window) { return window.screen()->geometry(); }

    // Filled by m_answerer in the order the window asks; tests clear it when only later boxes
    // matter.
    std::vector<MessageBoxRequest> m_boxes;
    ScopedMessageBoxAnswerer m_answerer{[this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return MessageBoxAnswer::Ok;
    }};
    // Every file dialog is cancelled.
    ScopedFileDialogAnswerer m_fileDialogs{[](const FileDialogRequest&) { return QUrl(); }};
};

TEST_F(MainWindowTest, EscapeKeepsItOpenAndTheCloseButtonStoresItsPlace) {
    // The stored edges are LEFT, TOP, RIGHT, BOTTOM, with RIGHT and BOTTOM just past the window:
    // 900 - 40 = 860 wide and 650 - 30 = 620 high.
    WriteSettings("[WINPOS]\nLEFT=40\nTOP=30\nRIGHT=900\nBOTTOM=650\n");
    const auto window = Open();
    ASSERT_EQ(window->geometry(), QRect(40, 30, 860, 620));

    // A move of (20, 20) that only the close button stores: afterwards LEFT 60, TOP 50, and RIGHT
    // 920 and BOTTOM 670, since the size stays 860 by 620.
    window->move(60, 50);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // Still the value written by WriteSettings, so Escape neither closed the window nor wrote its
    // place.
    EXPECT_EQ(Setting(u"WINPOS", u"LEFT"), 40) << "Escape stores nothing";

    ClickButton(*window, "closeButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Setting(u"WINPOS", u"LEFT"), 60);
    EXPECT_EQ(Setting(u"WINPOS", u"TOP"), 50);
    EXPECT_EQ(Setting(u"WINPOS", u"RIGHT"), 920);
    EXPECT_EQ(Setting(u"WINPOS", u"BOTTOM"), 670);
}

TEST_F(MainWindowTest, StartsWithoutMapAndGraphWhenTheSettingsSaySoAndTogglesWriteThemBack) {
    // Both panes start hidden, so the clicks below turn each one on and must write 1 back.
    WriteSettings("[UI]\nMAP_ENABLE=0\nGSNR_ENABLE=0\n");
    const auto window = Open();
    auto& map = Child<MapView>(*window, "mapView");
    auto& recordings = Child(*window, "recordingList");
    auto& graph = Child(*window, "gsensorGraph");
    auto& videoFrame = Child(*window, "videoFrame");
    auto& runs = Child(*window, "runList");
    EXPECT_FALSE(map.isVisible());
    // With the map hidden the recording list moves up to the top of the content area.
    EXPECT_EQ(recordings.y(), kContentTop);
    EXPECT_FALSE(graph.isVisible());
    // Kept to show that the graph, once shown, takes its height from the video frame.
    const int videoHeightWithoutGraph = videoFrame.height();
    // Without the graph the run list sits directly below the video frame.
    EXPECT_GT(runs.y(), videoFrame.geometry().bottom());

    ClickButton(*window, "mapToggleButton");
    EXPECT_TRUE(window->IsMapEnabled());
    EXPECT_TRUE(map.isVisible());
    EXPECT_GT(recordings.y(), map.geometry().bottom());
    // The toggle writes the setting at once, without waiting for the window to close.
    EXPECT_EQ(Setting(u"UI", u"MAP_ENABLE"), 1);

    ClickButton(*window, "gsensorToggleButton");
    EXPECT_TRUE(graph.isVisible());
    // Showing the graph shrinks the video frame, and the graph then sits between the frame and the
    // run list.
    EXPECT_LT(videoFrame.height(), videoHeightWithoutGraph);
    EXPECT_GT(graph.y(), videoFrame.geometry().bottom());
    EXPECT_GT(runs.y(), graph.geometry().bottom());
    EXPECT_EQ(Setting(u"UI", u"GSNR_ENABLE"), 1);

    // The second click turns the map back off, and the list returns to the content top and 0 is
    // stored.
    ClickButton(*window, "mapToggleButton");
    EXPECT_FALSE(map.isVisible());
    EXPECT_EQ(recordings.y(), kContentTop);
    EXPECT_EQ(Setting(u"UI", u"MAP_ENABLE"), 0);
}

TEST_F(MainWindowTest, ReRegistersEveryTooltipInTheInterfaceLanguage) {
    const auto window = Open();
    // Re-registers every tooltip; each control must still have exactly one afterwards, so a second
    // registration cannot simply add a duplicate tool.
    window->OnLanguageChanged();

    struct Tool {
        const char* control;
        StringId label;
        // The window's keys for the control's command, after the table's text.
        QString keys = {};
    };
    // One row per control with a tooltip; only the controls that have keyboard keys add them after
    // the table's text.
    const Tool tools[] = {
        {"aboutButton", StringId::AboutTip},
        {"configButton", StringId::ConfigurationTip},
        {"deleteButton", StringId::DeleteTip},
        {"closeButton", StringId::CloseTip},
        {"fasterButton", StringId::FasterTip},
        {"rotateButton", StringId::RotateTip, u" (R)"_s},
        {"gsensorToggleButton", StringId::GSensorTip},
        {"kmlButton", StringId::KmlTip},
        {"unlockButton", StringId::UnlockTip},
        {"loopButton", StringId::AutoPlayNextTip},
        {"mapToggleButton", StringId::MapTip},
        {"maximiseButton", StringId::MaximiseTip},
        {"minimiseButton", StringId::MinimiseTip},
        {"openButton", StringId::OpenTip, u" (Ctrl+O)"_s},
        {"playButton", StringId::PlayPauseTip, u" (Space)"_s},
        {"saveAsButton", StringId::SaveAsTip},
        {"slowerButton", StringId::SlowerTip},
        {"snapshotButton", StringId::SnapshotTip},
        {"stopButton", StringId::StopTip},
        {"muteButton", StringId::MuteTip, u" (M)"_s},
        {"volumeSlider", StringId::VolumeTip, u" (Up, Down)"_s},
        {"speedReadout", StringId::SpeedUnitTip},
        {"smallPresetButton", StringId::SmallWindowTip},
        {"mediumPresetButton", StringId::MediumWindowTip},
        {"largePresetButton", StringId::LargeWindowTip},
    };
    for (const Tool& tool : tools) {
        const QWidget& control = Child(*window, tool.control);
        // A count of 1 catches a language change that adds a second tool instead of replacing the
        // first.
        EXPECT_EQ(window->ToolTip().ToolCount(&control), 1) << tool.control;
        EXPECT_EQ(window->ToolTip().ToolLabel(&control), LoadUiString(tool.label) + tool.keys)
            << tool.control;
        // Without this, an empty table text with no keys would pass the comparison above.
        EXPECT_FALSE(LoadUiString(tool.label).isEmpty()) << tool.control;
    }
}

TEST_F(MainWindowTest, WithoutTheEngineWarnsOnceAndEveryButtonStaysHarmless) {
    const auto window = Open();
    // The missing engine raises exactly one box while the window is built.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadUiString(StringId::EngineLoadFailed));
    EXPECT_EQ(m_boxes[0].caption, LoadUiString(StringId::WarningCaption));
    // The player reports the engine as not loaded, which is what every button below must cope
    // with.
    EXPECT_FALSE(window->Playback().Player().IsLoaded());

    // Clicks every visible picture button except close, including minimise, maximise and the
    // presets.
    for (PictureButton* button : window->findChildren<PictureButton*>()) {
        // Closing is the one button meant to end the window.
        if (button->isVisible() && button->objectName() != u"closeButton"_s) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // Undoes whatever minimise, maximise or a preset did, so the visibility check means the window
    // was not closed.
    window->showNormal();
    EXPECT_TRUE(window->isVisible());
    // SNAP, SAVE, DEL, LOCK and KML have no recording to act on.
    ASSERT_EQ(m_boxes.size(), 6u);
    // Starts at 1 to skip the engine warning that box 0 holds.
    for (std::size_t box = 1; box < m_boxes.size(); ++box) {
        EXPECT_EQ(m_boxes[box].text, LoadUiString(StringId::ListEmpty));
    }
}

TEST_F(MainWindowTest, PresetsAndMaximiseUseTheWindowsMonitor) {
    const auto window = Open();
    const QRect monitor = Monitor(*window);
    struct Case {
        const char* button;
        SizePreset preset;
    };
    // Large first, then Small and Medium, so each click has to change the size; every expected
    // rect is computed from the same monitor by PresetRect.
    for (const Case c : {Case{"largePresetButton", SizePreset::Large},
                         Case{"smallPresetButton", SizePreset::Small},
                         Case{"mediumPresetButton", SizePreset::Medium}}) {
        ClickButton(*window, c.button);
        EXPECT_EQ(window->geometry(), PresetRect(c.preset, monitor)) << c.button;
    }

    // The [ ] button and a double click on the window's own surface.
    const QRect before = window->geometry();
    ClickButton(*window, "maximiseButton");
    EXPECT_TRUE(window->IsMaximised());
    EXPECT_EQ(window->geometry(), monitor);
    // A second click on the same button leaves the maximised state and brings back the rect from
    // before.
    ClickButton(*window, "maximiseButton");
    EXPECT_FALSE(window->IsMaximised());
    EXPECT_EQ(window->geometry(), before);
    // Half of kContentTop down, in the middle of the window's width: a point on the top bar.
    const QPoint topBar(window->width() / 2, kContentTop / 2);
    QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, topBar);
    EXPECT_TRUE(window->IsMaximised());
    EXPECT_EQ(window->geometry(), monitor);
    QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, topBar);
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(MainWindowTest, TheShapeCutsTheCornersAndTheGripStopsAtTheSmallestSize) {
    // A 1000 by 700 window at the origin, so the window's own coordinates match its corners.
    WriteSettings("[WINPOS]\nLEFT=0\nTOP=0\nRIGHT=1000\nBOTTOM=700\n");
    const auto window = Open();
    const QRegion shape = window->mask();
    // (4, 4) is inside the cut of the top-left corner, while (29, 2) lies past the rounding along
    // the top edge.
    EXPECT_FALSE(shape.contains(QPoint(4, 4))) << "the top-left quarter circle";
    EXPECT_TRUE(shape.contains(QPoint(29, 2)));
    // (999, 699) is the last pixel of the window, inside the rounding of the bottom-right corner.
    EXPECT_FALSE(shape.contains(QPoint(999, 699))) << "a rounded corner";
    EXPECT_TRUE(shape.contains(QPoint(500, 350)));

    // Pressing 5 pixels in from the bottom-right corner grabs the grip; dragging to (300, 200)
    // asks for less than the smallest size, and the window stops there.
    test::Press(*window, QPoint(995, 695));
    test::DragTo(*window, QPoint(300, 200));
    test::Release(*window, QPoint(300, 200));
    EXPECT_EQ(window->size(), kMinimumWindowSize);
}

TEST_F(MainWindowTest, EachSplitterResizesItsPaneAndShowsItsCursor) {
    const auto window = Open();
    const QWidget& map = Child(*window, "mapView");
    const QWidget& recordings = Child(*window, "recordingList");
    const QWidget& runs = Child(*window, "runList");
    // The middle of each gap, found from the panes on either side of it.
    const auto mapGap = [&] {
        // kSplitterGap / 2 + 1 rows above the recording list's top; with a gap of 8, for example,
        // the point would be 5 rows above.
        return QPoint(recordings.x() + 20, recordings.y() - kSplitterGap / 2 - 1);
    };
    const auto runListGap = [&] { return QPoint(100, runs.y() - kSplitterGap / 2 - 1); };
    const auto columnGap = [&] {
        // The column gap lies left of the recording list at the same height, so the drag is
        // horizontal.
        return QPoint(recordings.x() - kSplitterGap / 2 - 1, recordings.y() + 40);
    };
    // Taken before any drag; the run list and column growth are computed from this size.
    const QSize client = window->size();
    // What each drag stores, against the window's first values (240, 120, 240).
    struct Case {
        const char* splitter;
        std::function<QPoint()> gap;
        QPoint drag;
        Qt::CursorShape cursor;
        const QWidget& pane;
        Qt::Orientation grows;
        // The expected change of the pane: the value the window would store for the drop point
        // minus the first value listed above.
        std::function<int(QPoint)> growth;
    };
    // The map drags down by 50, the run list up by 50 so that it grows, and the column left by 100
    // so that the right panel widens.
    const Case cases[] = {
        {"map",
         mapGap,
         {0, 50},
         Qt::SizeVerCursor,
         map,
         Qt::Vertical,
         [](QPoint to) { return MapHeightForDrag(to.y()) - 240; }},
        {"run list",
         runListGap,
         {0, -50},
         Qt::SizeVerCursor,
         runs,
         Qt::Vertical,
         [&](QPoint to) { return GroupListHeightForDrag(client, to.y()) - 120; }},
        {"column",
         columnGap,
         {-100, 0},
         Qt::SizeHorCursor,
         recordings,
         Qt::Horizontal,
         [&](QPoint to) { return RightPanelWidthForDrag(client, to.x()) - 240; }},
    };
    const auto extent = [](const QWidget& pane, Qt::Orientation orientation) {
        return orientation == Qt::Vertical ? pane.height() : pane.width();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splitter);
        const QPoint from = c.gap();
        // A move with no button held, which is enough for the window to set the gap's cursor.
        test::SendMouse(*window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window->cursor().shape(), c.cursor);
        // The controls beside the gap keep the arrow, not the surface's cursor.
        EXPECT_EQ(recordings.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(runs.cursor().shape(), Qt::ArrowCursor);

        const int before = extent(c.pane, c.grows);
        const QPoint to = from + c.drag;
        test::Press(*window, from);
        test::DragTo(*window, to);
        test::Release(*window, to);
        // The pane's extent follows the value stored for the drop point.
        EXPECT_EQ(extent(c.pane, c.grows), before + c.growth(to));
        // More than 40 shows the drag moved the splitter and was not clamped back to about its
        // first place.
        EXPECT_GT(c.growth(to), 40);
    }
    // After the column drag the right panel still ends one gap from the window's right edge;
    // QRect::right is x + width - 1, which is why the 1 is there.
    EXPECT_EQ(recordings.geometry().right(), window->width() - kSplitterGap - 1);
}

TEST_F(MainWindowTest, DoubleClickingTheVideoEntersAndLeavesFullScreen) {
    const auto window = Open();
    auto& surface = Child<VideoSurface>(*window, "videoSurface");
    auto& playButton = Child(*window, "playButton");
    auto& runList = Child(*window, "runList");

    // Nothing happens without a recording.
    QTest::mouseDClick(&surface, Qt::LeftButton);
    EXPECT_FALSE(window->IsFullScreen());

    const fs::path card = test::FreshFolder("card");
    // A 2-second generated recording with no clock time given.
    test::WriteRecording(card / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(2, {})));
    ASSERT_EQ(window->Catalog().FillFromFolder(card.string()), 1);
    ASSERT_TRUE(window->Catalog().SelectRecording(0));

    // The window rect before full screen, which leaving full screen must restore.
    const QRect normal = window->geometry();
    QTest::mouseDClick(&surface, Qt::LeftButton);
    ASSERT_TRUE(window->IsFullScreen());
    // The full screen rect is derived from the monitor and the window's normal size.
    EXPECT_EQ(window->geometry(), FullScreenRect(Monitor(*window), normal.size()));
    EXPECT_FALSE(playButton.isVisible());
    EXPECT_FALSE(runList.isVisible());
    // The video frame fills the whole window, and the unmasked point at (0, 0) shows the corners
    // are no longer cut.
    EXPECT_EQ(Child(*window, "videoFrame").geometry(), window->rect());
    EXPECT_TRUE(window->mask().contains(QPoint(0, 0)));
    // The generated picture is 4:3: bars left and right on a wide monitor,
    // above and below on a narrow one.
    const QRect picture = surface.geometry();
    // A 4:3 check by cross product with a 4-pixel tolerance: 640 by 480, for example, gives 1920
    // on both sides.
    EXPECT_NEAR(picture.width() * 3, picture.height() * 4, 4);
    // One side of the picture fills the window and the other leaves bars.
    EXPECT_TRUE(picture.height() == window->height() || picture.width() == window->width());

    QTest::mouseDClick(&surface, Qt::LeftButton);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->geometry(), normal);
    EXPECT_TRUE(playButton.isVisible());
    EXPECT_TRUE(runList.isVisible());
    // The generated recording has no GPS data: the scan took the map away.
    EXPECT_FALSE(window->IsMapEnabled());
    EXPECT_FALSE(Child(*window, "mapView").isVisible());
    EXPECT_EQ(Child(*window, "recordingList").y(), kContentTop);
    EXPECT_FALSE(Child(*window, "statusBoard").isVisible());
}

TEST_F(MainWindowTest, OpenTellsInItsLanguageWhichFoldersCouldNotBeRead) {
    // Root lists every folder whatever its mode: the listing fails through
    // the walk's own opening of listings.
    const fs::path card = test::FreshFolder("unreadable-card");
    // One recording at the card's top and one in MOVIE, so unlisting either folder hides a
    // different number of rows.
    for (const char* name : {"FILE0001.AVI", "MOVIE/FILE0002.AVI"}) {
        test::WriteRecording(card / name, samplegen::BuildRecording(test::ShortRecording(3, {})));
    }
    // Japanese, so the message is checked in the interface language and not in English.
    WriteSettings("[UI]\nLANGID=JPN\n");
    const auto window = Open();
    // While it lives, this answerer takes every file dialog and returns the card, instead of the
    // fixture's cancelling one.
    const ScopedFileDialogAnswerer folderDialog([&](const FileDialogRequest&) {
        return QUrl::fromLocalFile(QString::fromStdString(card.string()));
    });
    auto& recordings = Child<QTreeView>(*window, "recordingList");
    // The suffix of the folder that cannot be listed, the folder the message must name, and the
    // rows the list must show.
    struct Case {
        const char* unlistable;
        std::string named;
        int listed;
    };
    // The opened folder shows what a missing one shows; a folder below it
    // leaves out only its own recordings.
    const Case cases[] = {{"/unreadable-card/", card.string() + "/", 0},
                          {"/MOVIE/", card.string() + "/MOVIE/", 1},
                          {"/none/", "", 2}};
    // Scoped, so listing works again when the test ends.
    test::ScopedUnlistableFolder unlistable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlistable);
        unlistable.SetSuffix(c.unlistable);
        // The last OPEN's recordings were about to start: OPEN waits for no start.
        window->Playback().Stop();
        // Cleared in each case so that the single box checked is from this OPEN alone.
        m_boxes.clear();
        ClickButton(*window, "openButton");
        // The open's scan runs as a window job, and the rows and boxes are only final once it is
        // done.
        ASSERT_TRUE(test::WaitForWindowJob(*window));
        EXPECT_EQ(test::RowCount(recordings), c.listed);
        if (c.named.empty()) {
            EXPECT_TRUE(m_boxes.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        // The count, the first folder and the note are built into one sentence in the interface
        // language.
        EXPECT_EQ(m_boxes[0].text, u"1 個のフォルダを読み込めませんでした。最初のフォルダ: \""_s +
                                       QString::fromStdString(c.named) +
                                       u"\"。読み込めないフォルダの録画は一覧に表示されません。"_s);
        EXPECT_EQ(m_boxes[0].caption, u"警告"_s);
        EXPECT_EQ(m_boxes[0].icon, MessageBoxIcon::Exclamation);
    }
}

// At the default size every cell of both lists reads in full: the shares of
// the lists' widths the columns once had cut names and times short.
TEST_F(MainWindowTest, AtTheDefaultSizeEveryCellOfBothListsReadsInFull) {
    const auto window = Open();
    // The default size the window starts with when there is no settings file.
    ASSERT_EQ(window->size(), QSize(800, 560));
    const fs::path card = test::FreshFolder("readable-card");
    const samplegen::WallClock start{2012, 5, 1, 8, 0, 0};
    // Offsets of 0, 3 and 3600 seconds with 3-second recordings: the first two follow on and share
    // a run, and the third starts a run of its own, giving two runs.
    for (const auto& [name, offsetSeconds] :
         {std::pair{"FILE0001.AVI", 0}, {"MOVIE/EVGS0002.AVI", 3}, {"FILE0003.AVI", 3600}}) {
        test::WriteRecording(card / name, samplegen::BuildRecording(
                                              test::ShortRecording(3, start.Plus(offsetSeconds))));
    }
    test::MakeReadOnly(card / "MOVIE" / "EVGS0002.AVI");
    ASSERT_EQ(window->Catalog().FillFromFolder(card.string()), 1);
    const auto& runs = Child<QTreeView>(*window, "runList");
    const auto& recordings = Child<QTreeView>(*window, "recordingList");
    ASSERT_EQ(test::RowCount(runs), 2);
    ASSERT_EQ(test::RowCount(recordings), 3);
    // An empty list means no cell in either list was shown elided.
    EXPECT_EQ(test::ElidedCells(runs), QStringList());
    EXPECT_EQ(test::ElidedCells(recordings), QStringList());
    // Keeps a picture of both lists at the default size next to the test results.
    test::KeepScreenshot(window->grab().toImage(), u"lists-at-the-default-size"_s);
}

TEST_F(MainWindowTest, EngineReportsAndMapChangesReachTheirControls) {
    const auto window = Open();
    m_boxes.clear();
    // Emitting the player's signal directly drives the window's handler without any engine.
    emit window->Playback().Player().errorOccurred();
    ASSERT_EQ(m_boxes.size(), 1u);
    // The engine error text comes from the platform strings, with the application's name as
    // caption.
    EXPECT_EQ(m_boxes[0].text, LoadPlatformString(StringId::PlayerError));
    EXPECT_EQ(m_boxes[0].caption, QCoreApplication::applicationName());

    auto& gps = Child<PictureIndicator>(*window, "gpsIndicator");
    // Pointers to both signals, so the same check runs for opening and for stopping; each turns
    // the GPS indicator off.
    for (const auto report : {&LibVlcPlayer::openingStarted, &LibVlcPlayer::stopped}) {
        gps.SetActive(true);
        // Emits the signal through the pointer to member on the window's own player.
        emit(window->Playback().Player().*report)();
        EXPECT_FALSE(gps.IsActive());
    }

    auto& map = Child<MapView>(*window, "mapView");
    EXPECT_EQ(map.MapType(), 0);
    // A stored 7 comes out as type 1 both in the map view and in the settings, once OnMapChanged
    // has re-read them.
    WriteSettings("[UI]\nMAP=7\n");
    window->OnMapChanged();
    EXPECT_EQ(map.MapType(), 1);
    EXPECT_EQ(AppSettings::Instance().MapType(), 1);
}

TEST_F(MainWindowTest, WithTheEngineThePositionSliderFollowsPlayback) {
    const fs::path card = test::FreshFolder("played");
    const std::string recording = test::WriteRecording(
        card / "FILE0001.AVI", samplegen::BuildRecording(test::ShortRecording(6, {})));
    // The default constructor loads the real engine, so no warning box may appear.
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.Playback().Player().IsLoaded());
    EXPECT_TRUE(m_boxes.empty());

    auto& slider = Child<QSlider>(window, "positionSlider");
    // The position slider's range ends at 1000, whatever the recording's length.
    EXPECT_EQ(slider.maximum(), 1000);
    window.Playback().Player().OpenMedia(recording);
    window.Playback().Player().Play();
    // The first time reports move the slider off 0; the wait is long, since the engine starts
    // slowly.
    EXPECT_TRUE(test::RunEventsUntil([&] { return slider.value() > 0; }, 20000));
    // Closing the window must also stop playback.
    window.close();
    EXPECT_FALSE(window.Playback().Player().IsPlaying());
}

TEST_F(MainWindowTest, TheTopBarsMenuOpensTheConfigurationWhoseLanguageTheWindowTakes) {
    WriteSettings("[UI]\nLANGID=JPN\n");
    const auto window = Open();
    auto& recordings = Child<QTreeView>(*window, "recordingList");
    // Column 1's header in Japanese, to compare after the language changes.
    const QString japaneseTitle = recordings.model()->headerData(1, Qt::Horizontal).toString();

    bool configured = false;
    // The handler runs when the menu shows; the dialog's handler is set up from inside it, so it
    // only waits for the dialog the menu's first action opens.
    test::WhenShown<QMenu>([&](QMenu& menu) {
        ASSERT_GE(menu.actions().size(), 2);
        EXPECT_EQ(menu.actions()[0]->text(), LoadUiString(StringId::ConfigurationTip));
        test::WhenShown<SettingsDialog>([&](SettingsDialog& dialog) {
            auto* languages = dialog.findChild<QComboBox*>(u"languageCombo"_s);
            languages->setCurrentIndex(languages->findText(u"English"_s));
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
            configured = true;
        });
        // Opens the configuration, whose handler picks English and presses OK before trigger
        // returns.
        menu.actions()[0]->trigger();
        menu.close();
    });
    // What a right click on the top bar sends.
    const QPoint topBar(window->width() / 2, kContentTop / 2);
    // sendEvent delivers the event synchronously, so the menu, the dialog and both handlers have
    // run when it returns.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, topBar, window->mapToGlobal(topBar));
    QApplication::sendEvent(window.get(), &menuEvent);
    ASSERT_TRUE(configured);
    // Pressing OK in the dialog leaves the map type at 0.
    EXPECT_EQ(AppSettings::Instance().ReadMapType(), 0);
    // Reads the written file directly, without the program's own settings code.
    QSettings written(u"Orlin.ini"_s, QSettings::IniFormat);
    EXPECT_EQ(written.value(u"UI/LANGID"_s).toString(), u"ENG"_s);
    // The lists' headers follow the language chosen in the dialog, and now match the English table
    // text.
    EXPECT_NE(recordings.model()->headerData(1, Qt::Horizontal).toString(), japaneseTitle)
        << "the window's texts follow";
    EXPECT_EQ(recordings.model()->headerData(1, Qt::Horizontal).toString(),
              LoadUiString(StringId::FileNameColumn));
}

TEST_F(MainWindowTest, TheVideoSurfaceShowsTheScanCounterOnlyWithItsOverlay) {
    VideoSurface surface;
    surface.resize(320, 240);
    // A bare surface with no overlay, kept to compare against.
    const QImage plain = test::RenderWidget(surface);
    // Without the overlay the counter draws nothing, so the picture is unchanged.
    surface.ShowScanCounter(42);
    EXPECT_EQ(test::RenderWidget(surface), plain);
    EXPECT_EQ(plain.pixelColor(100, 50), kBackgroundColor);

    // With the overlay the counter is drawn, and a new count changes the picture again.
    surface.SetOverlayShown(true);
    const QImage counted = test::RenderWidget(surface);
    EXPECT_NE(counted, plain);
    surface.ShowScanCounter(7);
    EXPECT_NE(test::RenderWidget(surface), counted);
}

// What a screen reader finds: every control named and described in the
// interface language, again after the language changes; the read-outs'
// values; the lists' cells.
TEST_F(MainWindowTest, ScreenReadersFindEveryControlNamedInEitherLanguage) {
    const auto window = Open();
    const fs::path card = test::FreshFolder("named");
    test::WriteRecording(card / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(2, {})));
    // One recording, so the accessible tables below have one row each.
    ASSERT_EQ(window->Catalog().FillFromFolder(card.string()), 1);
    // Asks Qt's accessibility layer for the interface of a named child, so the test reads what a
    // screen reader would.
    const auto accessible = [&](const char* name) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(&Child(*window, name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };

    struct Named {
        const char* control;
        StringId name;
        QAccessible::Role role;
        // The window's keys, which the description names after the name.
        QString keys = {};
    };
    // The name is the table text in the current language and the description adds the keys; the
    // role is what a screen reader announces.
    const Named named[] = {
        {"playButton", StringId::PlayPauseTip, QAccessible::Button, u" (Space)"_s},
        {"stopButton", StringId::StopTip, QAccessible::Button},
        {"slowerButton", StringId::SlowerTip, QAccessible::Button},
        {"fasterButton", StringId::FasterTip, QAccessible::Button},
        {"openButton", StringId::OpenTip, QAccessible::Button, u" (Ctrl+O)"_s},
        {"snapshotButton", StringId::SnapshotTip, QAccessible::Button},
        {"saveAsButton", StringId::SaveAsTip, QAccessible::Button},
        {"deleteButton", StringId::DeleteTip, QAccessible::Button},
        {"muteButton", StringId::MuteTip, QAccessible::Button, u" (M)"_s},
        {"loopButton", StringId::AutoPlayNextTip, QAccessible::Button},
        {"kmlButton", StringId::KmlTip, QAccessible::Button},
        {"mapToggleButton", StringId::MapTip, QAccessible::Button},
        {"gsensorToggleButton", StringId::GSensorTip, QAccessible::Button},
        {"unlockButton", StringId::UnlockTip, QAccessible::Button},
        {"smallPresetButton", StringId::SmallWindowTip, QAccessible::Button},
        {"mediumPresetButton", StringId::MediumWindowTip, QAccessible::Button},
        {"largePresetButton", StringId::LargeWindowTip, QAccessible::Button},
        {"minimiseButton", StringId::MinimiseTip, QAccessible::Button},
        {"maximiseButton", StringId::MaximiseTip, QAccessible::Button},
        {"closeButton", StringId::CloseTip, QAccessible::Button},
        {"aboutButton", StringId::AboutTip, QAccessible::Button},
        {"volumeSlider", StringId::VolumeTip, QAccessible::Slider, u" (Up, Down)"_s},
        {"positionSlider", StringId::PositionSliderName, QAccessible::Slider,
         u" (Left, Right, Shift+Left, Shift+Right)"_s},
        {"gpsIndicator", StringId::GpsFixName, QAccessible::StaticText},
        {"compass", StringId::HeadingName, QAccessible::StaticText},
        {"videoSurface", StringId::VideoName, QAccessible::Client, u" (F, F11, Esc)"_s},
        {"gsensorGraph", StringId::GSensorGraphName, QAccessible::Client},
        {"runList", StringId::GroupColumn, QAccessible::Tree},
        {"recordingList", StringId::FileLabel, QAccessible::Tree, u" (PgUp, PgDown)"_s},
    };
    auto& speed = Child<SpeedReadout>(*window, "speedReadout");
    auto& gps = Child<PictureIndicator>(*window, "gpsIndicator");
    auto& compass = Child<Compass>(*window, "compass");
    QString englishPlay;
    // English first, then Japanese, with every check repeated in each language.
    for (const int language : {kEnglishLanguageIndex, FindLanguageIndex(u"JPN")}) {
        ASSERT_TRUE(AppSettings::Instance().SetLanguage(language));
        // Re-applies every name and description, as a change in the configuration does.
        window->OnLanguageChanged();
        SCOPED_TRACE(LanguageCode(language).toStdString());
        for (const Named& control : named) {
            QAccessibleInterface* found = accessible(control.control);
            ASSERT_NE(found, nullptr);
            const QString name = LoadUiString(control.name);
            EXPECT_FALSE(name.isEmpty()) << control.control;
            EXPECT_EQ(found->text(QAccessible::Name), name) << control.control;
            // The description is the name followed by the keys, or just the name where there are
            // none.
            EXPECT_EQ(found->text(QAccessible::Description), name + control.keys)
                << control.control;
            EXPECT_EQ(found->role(), control.role) << control.control;
        }
        QAccessibleInterface* readout = accessible("speedReadout");
        EXPECT_EQ(readout->text(QAccessible::Name), LoadUiString(StringId::SpeedName));
        EXPECT_EQ(readout->text(QAccessible::Description), LoadUiString(StringId::SpeedUnitTip));
        EXPECT_EQ(readout->role(), QAccessible::StaticText);
        EXPECT_EQ(accessible("mapView")->text(QAccessible::Name),
                  LoadUiString(StringId::MapPageName));
        EXPECT_EQ(accessible("logo")->role(), QAccessible::Graphic);

        // The GPS indicator's value follows its state in the current language.
        gps.SetActive(true);
        EXPECT_EQ(accessible("gpsIndicator")->text(QAccessible::Value),
                  LoadUiString(StringId::GpsFixYes));
        gps.SetActive(false);
        EXPECT_EQ(accessible("gpsIndicator")->text(QAccessible::Value),
                  LoadUiString(StringId::GpsFixNo));
        // Kept to show that the Japanese pass really changed the names.
        if (language == kEnglishLanguageIndex) {
            englishPlay = accessible("playButton")->text(QAccessible::Name);
        }
    }
    EXPECT_NE(accessible("playButton")->text(QAccessible::Name), englishPlay)
        << "the Japanese name";
    // The Japanese no-fix text, since the loop ended in Japanese with the indicator off.
    EXPECT_EQ(accessible("gpsIndicator")->text(QAccessible::Value), u"なし"_s);

    // The values as the read-outs show them; a screen reader speaks a label's
    // text, which is the same.
    speed.SetSpeed(true, 42);
    QAccessibleInterface* readout = accessible("speedReadout");
    EXPECT_EQ(readout->text(QAccessible::Value), u"42 Km/h"_s);
    ASSERT_NE(readout->textInterface(), nullptr);
    // The text interface reads the same string as the value, character by character.
    EXPECT_EQ(readout->textInterface()->text(0, readout->textInterface()->characterCount()),
              u"42 Km/h"_s);
    speed.SetUnit(SpeedUnit::MilesPerHour);
    EXPECT_EQ(readout->text(QAccessible::Value), u"26 mph"_s);
    // With no speed the value is empty and not "0".
    speed.SetSpeed(false, 0);
    EXPECT_EQ(readout->text(QAccessible::Value), QString());
    compass.SetHeading(90);
    EXPECT_EQ(accessible("compass")->text(QAccessible::Value), u"90°"_s);
    // -45 is wrapped into a full circle: -45 + 360 = 315.
    compass.SetHeading(-45);
    EXPECT_EQ(accessible("compass")->text(QAccessible::Value), u"315°"_s);
    compass.ShowNoHeading();
    EXPECT_EQ(accessible("compass")->text(QAccessible::Value), QString());

    // Each cell of the lists, by row and column, once the lists have laid
    // their rows out.
    test::RunEventsFor(100);
    QAccessibleTableInterface* recordings = accessible("recordingList")->tableInterface();
    ASSERT_NE(recordings, nullptr);
    EXPECT_EQ(recordings->rowCount(), 1);
    // Six columns, with the file name in column 1.
    EXPECT_EQ(recordings->columnCount(), 6);
    QAccessibleInterface* fileName = recordings->cellAt(0, 1);
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(QAccessible::Name), u"FILE0001.AVI"_s);
    QAccessibleTableInterface* runs = accessible("runList")->tableInterface();
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->rowCount(), 1);
    ASSERT_NE(runs->cellAt(0, 0), nullptr);
    // The run list's first cell reads as the view shows it.
    EXPECT_EQ(runs->cellAt(0, 0)->text(QAccessible::Name),
              test::CellText(Child<QTreeView>(*window, "runList"), 0, 0));
}

// The keyboard reaches every command with Tab, as the window reads; Space
// and Enter press the button it reached, Enter starts the row of a list.
TEST_F(MainWindowTest, TabReachesEveryCommandAndSpacePressesWhatItReached) {
    const auto window = Open();
    // Activating the window lets key clicks move the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const fs::path card = test::FreshFolder("tabbed");
    // One run of two recordings.
    for (int recording = 0; recording < 2; ++recording) {
        // Two 2-second recordings 2 seconds apart, so they form one run.
        test::WriteRecording(card / ("FILE000" + std::to_string(recording + 1) + ".AVI"),
                             samplegen::BuildRecording(test::ShortRecording(
                                 2, samplegen::WallClock{}.Plus(recording * 2))));
    }
    ASSERT_EQ(window->Catalog().FillFromFolder(card.string()), 1);
    ASSERT_EQ(window->Catalog().Files().size(), 2u);
    ASSERT_EQ(QApplication::focusWidget(), &Child(*window, "playButton"));
    // The map, which the recordings without GPS data took away, shown again.
    window->ApplyMapEnabled(true);
    auto& map = Child<MapView>(*window, "mapView");
    // Tab can only reach the map's own stops once the page has loaded.
    ASSERT_TRUE(test::RunEventsUntil([&] { return map.IsPageLoaded(); }, 30000));

    // The map page has stops of its own (the zoom buttons, the credits), which
    // its renderer moves between; Tab leaves it for the next control.
    const auto inMap = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus == &map || map.isAncestorOf(focus);
    };
    const auto focused = [&] {
        return inMap() ? u"mapView"_s : QApplication::focusWidget()->objectName();
    };
    QStringList order;
    // At most 60 presses, ending when the focus comes back to the play button after at least one
    // press.
    for (int press = 0; press < 60 && !(press > 0 && focused() == u"playButton"_s); ++press) {
        const bool fromMap = inMap();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (fromMap) {
            // The map's renderer moves the focus on its own schedule, so the loop waits up to 500
            // ms for it to leave the map.
            test::RunEventsUntil([&] { return !inMap(); }, 500);
        }
        // Repeated names collapse into one, so several stops inside the map count as a single
        // mapView.
        if (order.isEmpty() || order.constLast() != focused()) {
            order.append(focused());
        }
    }
    const QStringList expected = {
        u"fasterButton"_s,      u"muteButton"_s,
        u"loopButton"_s,        u"kmlButton"_s,
        u"mapToggleButton"_s,   u"gsensorToggleButton"_s,
        u"unlockButton"_s,      u"speedReadout"_s,
        u"smallPresetButton"_s, u"mediumPresetButton"_s,
        u"largePresetButton"_s, u"minimiseButton"_s,
        u"maximiseButton"_s,    u"closeButton"_s,
        u"runList"_s,           u"mapView"_s,
        u"recordingList"_s,     u"openButton"_s,
        u"snapshotButton"_s,    u"saveAsButton"_s,
        u"deleteButton"_s,      u"slowerButton"_s,
        u"stopButton"_s,        u"playButton"_s,
    };
    EXPECT_EQ(order, expected);

    // Space on the mute button reached by Tab mutes; after a click elsewhere
    // the same Space is the window's play and pause.
    auto& mute = Child<PictureButton>(*window, "muteButton");
    mute.setFocus(Qt::TabFocusReason);
    // Tab away and back again, so the mute button holds focus by keyboard and shows it in the
    // screenshot.
    QTest::keyClick(&mute, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), &mute);
    test::KeepScreenshot(window->grab().toImage(), u"keyboard-focus-on-mute"_s);
    QTest::keyClick(&mute, Qt::Key_Space);
    EXPECT_TRUE(mute.ShowAlt()) << "muted";
    // M toggles mute back, so Enter below has something to press again.
    QTest::keyClick(&mute, Qt::Key_M);
    EXPECT_FALSE(mute.ShowAlt()) << "M is the window's mute key";
    QTest::keyClick(&mute, Qt::Key_Return);
    EXPECT_TRUE(mute.ShowAlt()) << "Enter presses it too";
    // Unmutes, so that the Space after the click elsewhere would show as muted if it reached the
    // button.
    QTest::keyClick(&mute, Qt::Key_M);
    // A click on the video moves the keys away from the button, so the next Space goes to play and
    // pause.
    QTest::mouseClick(&Child(*window, "videoSurface"), Qt::LeftButton);
    QTest::keyClick(&mute, Qt::Key_Space);
    EXPECT_FALSE(mute.ShowAlt()) << "Space went to play and pause";

    // In the run list Space ticks the run Tab reached; Enter starts a row as
    // a double click does, and Down moves to the next row first.
    auto& runs = Child<QTreeView>(*window, "runList");
    auto& recordings = Child<QTreeView>(*window, "recordingList");
    runs.setFocus(Qt::TabFocusReason);
    // Backtab then Tab returns to the run list by keyboard, as with the mute button.
    QTest::keyClick(&runs, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &runs);
    QTest::keyClick(&runs, Qt::Key_Space);
    EXPECT_TRUE(test::IsTicked(runs, 0));
    recordings.setFocus(Qt::TabFocusReason);
    // Down moves to the second row before Enter starts it, so the current file becomes 1.
    QTest::keyClick(&recordings, Qt::Key_Down);
    EXPECT_EQ(recordings.currentIndex().row(), 1);
    QTest::keyClick(&recordings, Qt::Key_Return);
    EXPECT_EQ(window->Catalog().CurrentFile(), 1);
}

TEST(Application, AStartupFailureShowsItsFaultsAndEndsWithCode1) {
    std::vector<MessageBoxRequest> boxes;
    const ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return MessageBoxAnswer::Ok;
    });
    // Both faults go into one box, joined by a newline, and the call returns exit code 1.
    EXPECT_EQ(Application::ReportStartupFailure({u"0411.json: id 7x is no id"_s, u"second"_s}), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"0411.json: id 7x is no id\nsecond"_s);
    EXPECT_EQ(boxes[0].caption, QCoreApplication::applicationName());
}

}  // namespace
}  // namespace tavrel
