// What users do with the viewer, end to end: the window with the real media
// engine and the real map page, on an SD card the generator writes as the
// camera does, driven only as a user drives it (clicks, double clicks, keys,
// a dragged slider, a dropped folder, the top bar's menu, the configuration
// dialog, a real question box). The controls are found by the names screen
// readers read, in the interface language, and what the displays show is read
// back as screen readers and the map page have it. Each journey keeps a
// picture of where it ended in build/screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

#include "appsettings.h"
#include "avirecordingreader.h"
#include "bagcheck.h"
#include "eventlistdialog.h"
#include "filedialogs.h"
#include "gsensorgraph.h"
#include "labelleddrive.h"
#include "languagetable.h"
#include "libvlcplayer.h"
#include "mainwindow.h"
#include "mapview.h"
#include "messagebox.h"
#include "playbackrules.h"
#include "positionslider.h"
#include "qtsupport/answers.h"
#include "qtsupport/listinput.h"
#include "qtsupport/modal.h"
#include "qtsupport/playing.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/settingsfolder.h"
#include "qtsupport/viewerprocess.h"
#include "qtsupport/webpage.h"
#include "qtsupport/widgetinput.h"
#include "qtsupport/windowjobs.h"
#include "recordinglistmodel.h"
#include "settingsdialog.h"
#include "spandialog.h"
#include "stringmodule.h"
#include "telemetry.h"
#include "telemetryfile.h"
#include "testsupport.h"
#include "uimessagebox.h"
#include "windowlayout.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::RunEventsUntil;

// Generous: CI runs two tests at a time on two cores.
constexpr int kWaitMs = 30000;
constexpr int kSecondsPerRecording = 30;
constexpr int kJapaneseIndex = 0;

// The generator's whole SD card, with recordings short enough to play
// through: run G0 is FILE0001-0004; run G1 is MOVIE/FILE0101, the event
// recording MOVIE/EVGS0102 the camera locked and MOVIE/FILE0103; run G2 is
// FILE0201, locked by hand; beside them lie files the viewer leaves out.
fs::path MakeCard() {
    const fs::path card = test::FreshFolder("card");
    samplegen::SampleFolderOptions options;
    options.width = 320;
    options.height = 240;
    options.secondsPerRecording = kSecondsPerRecording;
    samplegen::MakeSampleFolder(card, options);
    return card;
}

// A recording's GPS records as its file holds them, read by the recording
// core on its own.
struct Track {
    std::vector<GpsRecord> records;
    int perSecond = 1;

    // The record that belongs to a playing time.
    const GpsRecord& At(double playingMs) const {
        return records.at(static_cast<std::size_t>(playingMs * perSecond / 1000));
    }
};

Track ReadTrack(const fs::path& path) {
    RecordingInfo info;
    if (AviRecordingReader().ReadRecording(path, &info) != 0) {
        throw std::runtime_error("not a recording: " + path.string());
    }
    const auto payloads = ReadTelemetryPayloads(path.string(), info, Payloads::Gps);
    Track track;
    track.perSecond = GpsRecordsPerSecond(info.gpsRateWord);
    for (std::size_t i = 0; payloads && i < GpsRecordCount(payloads->gps.size()); ++i) {
        track.records.push_back(GpsRecordAt(payloads->gps, i));
    }
    return track;
}

GeoPoint PointOf(const GpsRecord& record) {
    return {NmeaToDegrees(record.latitudeRaw / 100), NmeaToDegrees(record.longitudeRaw / 100)};
}

// What a KML or GPX file holds, read by an XML parser: its elements by
// name, counted; the points of its first <coordinates> ("lon,lat,alt" each);
// the place of its first <trkpt>. Nothing when it does not parse.
struct XmlSummary {
    std::map<QString, int> elements;
    QStringList coordinates;
    std::optional<GeoPoint> firstTrackPoint;
};

std::optional<XmlSummary> ReadXml(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    XmlSummary summary;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        if (++summary.elements[name] > 1) {
            continue;
        }
        if (name == u"coordinates"_s) {
            summary.coordinates =
                xml.readElementText().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        } else if (name == u"trkpt"_s) {
            summary.firstTrackPoint = GeoPoint{xml.attributes().value(u"lat"_s).toDouble(),
                                               xml.attributes().value(u"lon"_s).toDouble()};
        }
    }
    return xml.hasError() ? std::nullopt : std::optional(summary);
}

class JourneysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const fs::path folder = test::FreshFolder("journeys");
        test::KeepSettingsIn(folder);
        // As the program starts: only the video surface is a native window.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    }

    void SetUp() override {
        fs::remove("Orlin.ini");
        m_card = MakeCard();
        // Every folder dialog chooses the card unless a journey says otherwise.
        m_answers.folder = QUrl::fromLocalFile(QString::fromStdString(m_card.string()));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        ASSERT_TRUE(m_window->Playback().Player().IsLoaded());
    }

    void TearDown() override {
        m_window.reset();
        ::setenv("HOME", m_savedHome.c_str(), 1);
    }

    // The control a screen reader finds in the window under this name of
    // the interface language, in this role, and that the user can reach:
    // shown and not lying under another control.
    QWidget& Control(StringId name, QAccessible::Role role = QAccessible::Button) {
        QWidget* control = Named(*m_window, LoadUiString(name), role);
        if (control == nullptr) {
            throw std::runtime_error("no control named \"" + LoadUiString(name).toStdString() +
                                     "\"");
        }
        return *control;
    }

    // The one child of root named so in that role, as above; nothing (and a
    // failure) when there is none or more than one.
    static QWidget* Named(QWidget& root, const QString& name, QAccessible::Role role) {
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&root);
        std::vector<QWidget*> found;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            auto* widget = qobject_cast<QWidget*>(child->object());
            if (widget == nullptr || child->role() != role ||
                child->text(QAccessible::Name) != name || child->state().invisible) {
                continue;
            }
            QWidget* hit = root.childAt(widget->geometry().center());
            if (hit == widget || widget->isAncestorOf(hit)) {
                found.push_back(widget);
            }
        }
        EXPECT_EQ(found.size(), 1u) << "controls named \"" << name.toStdString() << '"';
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The control in group that a screen reader labels with the group's
    // title; nothing (and a failure) when there is none.
    static QWidget* LabelledBy(QWidget& group, QAccessible::Role role) {
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&group);
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child->role() != role) {
                continue;
            }
            for (const auto& [label, relation] : child->relations(QAccessible::Label)) {
                if (label->object() == &group) {
                    return qobject_cast<QWidget*>(child->object());
                }
            }
        }
        ADD_FAILURE() << "nothing labelled " << parent->text(QAccessible::Name).toStdString();
        return nullptr;
    }

    void Click(StringId name) { QTest::mouseClick(&Control(name), Qt::LeftButton); }

    // What a screen reader reads off a display: "42 Km/h", "Yes".
    QString ValueOf(StringId name) {
        return QAccessible::queryAccessibleInterface(&Control(name, QAccessible::StaticText))
            ->text(QAccessible::Value);
    }

    // A key as the user types it: to whatever has the focus.
    void Press(QKeyCombination key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : m_window.get(), key.key(),
                        key.keyboardModifiers());
    }

    // OPEN, its folder dialog answered with the card.
    void OpenTheCard() {
        Click(StringId::OpenTip);
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
    }

    QTreeView& Runs() {
        return static_cast<QTreeView&>(Control(StringId::GroupColumn, QAccessible::Tree));
    }
    QTreeView& Recordings() {
        return static_cast<QTreeView&>(Control(StringId::FileLabel, QAccessible::Tree));
    }
    GSensorGraph& Graph() {
        return static_cast<GSensorGraph&>(Control(StringId::GSensorGraphName, QAccessible::Client));
    }
    QWidget& Video() { return Control(StringId::VideoName, QAccessible::Client); }
    LibVlcPlayer& Player() { return m_window->Playback().Player(); }
    int Current() { return m_window->Catalog().CurrentFile(); }
    fs::path CurrentPath() { return m_window->Catalog().CurrentPath(); }

    bool WaitUntilPlayingPast(std::int64_t timeMs) {
        return test::WaitUntilPlayingPast(m_window->Playback(), timeMs, kWaitMs);
    }

    // Paused, and no late report of the engine moves the displays any more.
    bool WaitUntilPausedAndStill() {
        QElapsedTimer still;
        double shownMs = -1;
        return RunEventsUntil(
            [&] {
                if (!Player().IsPaused() || Graph().PositionMs() != shownMs) {
                    shownMs = Graph().PositionMs();
                    still.start();
                    return false;
                }
                return still.elapsed() >= 500;
            },
            kWaitMs);
    }

    // The engine has got to the time the displays went to.
    bool WaitUntilTheEngineIsAt(std::int64_t targetMs) {
        return RunEventsUntil([&] { return std::abs(Player().GetTime() - targetMs) < 300; },
                              kWaitMs);
    }

    QVariant MapState(const QString& expression) {
        auto* map = m_window->findChild<MapView*>();
        EXPECT_TRUE(RunEventsUntil([&] { return map->IsPageLoaded(); }, kWaitMs));
        return test::Evaluate(map->page(), expression);
    }

    std::optional<GeoPoint> Marker() {
        const QVariantList marker =
            MapState(u"[marker.getLatLng().lat, marker.getLatLng().lng]"_s).toList();
        if (marker.size() != 2) {
            return std::nullopt;
        }
        return GeoPoint{marker[0].toDouble(), marker[1].toDouble()};
    }

    // Speed, GPS lamp, G-sensor cursor and map marker all show the record
    // of the one playing time.
    void ExpectDisplaysAt(const Track& track, double playingMs) {
        const GpsRecord& record = track.At(playingMs);
        EXPECT_EQ(Graph().PositionMs(), playingMs);
        EXPECT_EQ(ValueOf(StringId::SpeedName), u"%1 Km/h"_s.arg(record.speedKmh));
        EXPECT_EQ(ValueOf(StringId::GpsFixName), LoadUiString(StringId::GpsFixYes));
        const std::optional<GeoPoint> marker = Marker();
        ASSERT_TRUE(marker);
        EXPECT_NEAR(marker->latitude, PointOf(record).latitude, 1e-6);
        EXPECT_NEAR(marker->longitude, PointOf(record).longitude, 1e-6);
    }

    // Drags the position slider's thumb to a share of its channel.
    std::int64_t DragSliderTo(double share) {
        auto& slider = static_cast<PositionSlider&>(
            Control(StringId::PositionSliderName, QAccessible::Slider));
        const QPoint thumb = slider.ThumbRect().center();
        const QPoint to(
            slider.ChannelRect().left() + static_cast<int>(slider.ChannelRect().width() * share),
            thumb.y());
        QTest::mousePress(&slider, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(&slider, to);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
        return SeekTargetMs(slider.value(), Player().GetLength());
    }

    void TickRun(int row) {
        QTreeView& runs = Runs();
        ASSERT_FALSE(test::IsTicked(runs, row));
        QTest::mouseClick(runs.viewport(), Qt::LeftButton, {}, test::CheckBoxCentre(runs, row));
        ASSERT_TRUE(test::IsTicked(runs, row));
    }

    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (const RecordingEntry& entry : m_window->Catalog().Files()) {
            names.push_back(entry.relativeFolder + entry.name);
        }
        return names;
    }

    // A right click on the top bar, and the item of its menu clicked.
    void ChooseFromTopBarMenu(StringId item) {
        const QPoint topBar(m_window->width() / 2, kContentTop / 2);
        ASSERT_EQ(m_window->childAt(topBar), nullptr) << "the window's own surface";
        bool chosen = false;
        test::WhenShown<QMenu>([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->text() == LoadUiString(item)) {
                    chosen = true;
                    QTest::mouseClick(&menu, Qt::LeftButton, {},
                                      menu.actionGeometry(action).center());
                    return;
                }
            }
            menu.close();
        });
        // Through the window system's path, which turns the press into the
        // context menu's event.
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, topBar);
        EXPECT_TRUE(chosen) << LoadUiString(item).toStdString();
    }

    // The configuration from the top bar's menu: the language chosen with
    // the keyboard in its list, then OK.
    void ChooseLanguage(int language) {
        bool configured = false;
        test::WhenShown<SettingsDialog>([&](SettingsDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), LoadUiString(StringId::ConfigCaption));
            QWidget* group =
                Named(dialog, LoadUiString(StringId::SelectLanguage), QAccessible::Grouping);
            auto* languages =
                group != nullptr
                    ? qobject_cast<QComboBox*>(LabelledBy(*group, QAccessible::ComboBox))
                    : nullptr;
            QWidget* ok = Named(dialog, LoadUiString(StringId::Ok), QAccessible::Button);
            if (languages == nullptr || ok == nullptr) {
                dialog.reject();
                return;
            }
            for (int press = 0; press < languages->count() && languages->currentIndex() != language;
                 ++press) {
                QTest::keyClick(languages,
                                language < languages->currentIndex() ? Qt::Key_Up : Qt::Key_Down);
            }
            EXPECT_EQ(languages->currentIndex(), language);
            QTest::mouseClick(ok, Qt::LeftButton);
            configured = true;
        });
        ChooseFromTopBarMenu(StringId::ConfigurationTip);
        EXPECT_TRUE(configured);
    }

    void UseFreshHome() {
        m_home = test::FreshFolder("home");
        ::setenv("HOME", m_home.c_str(), 1);
    }

    QImage Seen() { return test::SeenOnScreen(*m_window, Video()); }

    // The video's place on the screen holds nothing but the window's ground.
    bool VideoOnScreenIsBare() {
        const QRect video(Video().mapTo(m_window.get(), QPoint(0, 0)), Video().size());
        return test::CountPixels(Seen().copy(video),
                                 [](QColor pixel) { return pixel != kBackgroundColor; }) == 0;
    }

    fs::path m_card;
    fs::path m_home;
    std::unique_ptr<MainWindow> m_window;
    const std::string m_savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    test::RecordedAnswers m_answers;
};

// (a) OPEN, the first recording plays and every display follows it; the
// slider and a key seek; the end of a recording goes on with the next.
TEST_F(JourneysTest, OpenWatchSeekAndPlayOnIntoTheNextRecording) {
    OpenTheCard();
    ASSERT_EQ(m_answers.dialogs.size(), 1u);
    EXPECT_EQ(m_answers.dialogs[0].title, LoadUiString(StringId::SelectFolder));
    EXPECT_EQ(test::RowCount(Runs()), 3);
    EXPECT_EQ(test::RowCount(Recordings()), 8);
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 4) << "the first run's tracks";

    // While it plays: the car gets going, and the speed and the marker go
    // with it.
    ASSERT_TRUE(WaitUntilPlayingPast(1000));
    ASSERT_EQ(CurrentPath(), m_card / "FILE0001.AVI");
    const Track first = ReadTrack(m_card / "FILE0001.AVI");
    const QString speedEarly = ValueOf(StringId::SpeedName);
    const std::optional<GeoPoint> markerEarly = Marker();
    const double graphEarlyMs = Graph().PositionMs();
    ASSERT_TRUE(WaitUntilPlayingPast(static_cast<std::int64_t>(graphEarlyMs) + 2500));
    EXPECT_GT(Graph().PositionMs(), graphEarlyMs + 2000);
    EXPECT_NE(ValueOf(StringId::SpeedName), speedEarly);
    const std::optional<GeoPoint> markerLater = Marker();
    ASSERT_TRUE(markerEarly && markerLater);
    EXPECT_GT(markerLater->latitude, markerEarly->latitude) << "northwards";

    // Paused, the displays hold one moment, the engine's.
    Press(Qt::Key_Space);
    ASSERT_TRUE(WaitUntilPausedAndStill());
    EXPECT_LT(std::abs(Graph().PositionMs() - static_cast<double>(Player().GetTime())), 500);
    ExpectDisplaysAt(first, Graph().PositionMs());

    // The slider, then Right: the displays go at once, the engine follows,
    // and the pause stays.
    const std::int64_t dragMs = DragSliderTo(0.5);
    ASSERT_GT(dragMs, 10000);
    EXPECT_EQ(Graph().PositionMs(), dragMs);
    EXPECT_EQ(ValueOf(StringId::SpeedName), u"%1 Km/h"_s.arg(first.At(dragMs).speedKmh));
    ASSERT_TRUE(WaitUntilTheEngineIsAt(dragMs));
    ASSERT_TRUE(WaitUntilPausedAndStill());
    ExpectDisplaysAt(first, Graph().PositionMs());

    const double keyMs = Graph().PositionMs() + 5000;
    Press(Qt::Key_Right);
    EXPECT_EQ(Graph().PositionMs(), keyMs);
    EXPECT_EQ(ValueOf(StringId::SpeedName), u"%1 Km/h"_s.arg(first.At(keyMs).speedKmh));
    ASSERT_TRUE(WaitUntilTheEngineIsAt(static_cast<std::int64_t>(keyMs)));
    ASSERT_TRUE(WaitUntilPausedAndStill());
    ExpectDisplaysAt(first, Graph().PositionMs());

    // Near the end and playing again: the next recording of the run follows.
    ASSERT_TRUE(WaitUntilTheEngineIsAt(DragSliderTo(0.92)));
    Press(Qt::Key_Space);
    ASSERT_TRUE(RunEventsUntil(
        [&] { return Current() == 1 && Player().IsPlaying() && Player().GetTime() > 1500; },
        kWaitMs));
    EXPECT_EQ(CurrentPath(), m_card / "FILE0002.AVI");
    EXPECT_EQ(Player().MediaPath(), CurrentPath().string());
    // The list marks the recording that plays.
    EXPECT_TRUE(Recordings().model()->index(1, 0).data(RecordingListModel::CurrentRole).toBool());
    EXPECT_FALSE(Recordings().model()->index(0, 0).data(RecordingListModel::CurrentRole).toBool());
    Press(Qt::Key_Space);
    ASSERT_TRUE(WaitUntilPausedAndStill());
    ExpectDisplaysAt(ReadTrack(m_card / "FILE0002.AVI"), Graph().PositionMs());
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 4) << "the same run";
    test::KeepScreenshot(Seen(), u"journey-a-playing-on"_s);
}

// (b) A run ticked and backed up byte for byte; deleted, all but its locked
// event recording, which LOCK then unlocks so that it can go too. The
// question before deleting is the real box, answered with its OK button.
// A run of two labelled minutes whose first real event is a hard brake; the
// labels, with the peaks in their recordings' playing time.
samplegen::LabelledDrive WriteDriveWithAHardBrakeFirst(const fs::path& folder) {
    for (std::uint32_t seed = 1;; ++seed) {
        samplegen::LabelledDriveSpec order;
        order.recordings = 2;
        order.seed = seed;
        order.width = 160;
        order.height = 120;
        order.framesPerSecond = 2;
        samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
        const auto real = std::find_if(drive.labels.begin(), drive.labels.end(),
                                       [](const auto& label) { return !label.distractor; });
        if (real == drive.labels.end() || real->manoeuvre != "hard-brake") {
            continue;
        }
        for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
            test::WriteRecording(folder / ("FILE000" + std::to_string(r + 1) + ".AVI"),
                                 samplegen::BuildRecording(drive.recordings[r]));
        }
        return drive;
    }
}

// Journey (g): a fleet manager opens a card and presses N: the viewer plays
// from 5 s before the hard brake, marked on the slider, the graph and the
// map; the event list shows the run's statistics and every event, and a
// double click on one plays from before it; Shift+N goes back.
TEST_F(JourneysTest, PressNAndLandFiveSecondsBeforeTheHardBrake) {
    const fs::path card = test::FreshFolder("labelled-card");
    const samplegen::LabelledDrive drive = WriteDriveWithAHardBrakeFirst(card);
    std::vector<samplegen::DriveLabel> real;
    std::copy_if(drive.labels.begin(), drive.labels.end(), std::back_inserter(real),
                 [](const auto& label) { return !label.distractor; });
    m_answers.folder = QUrl::fromLocalFile(QString::fromStdString(card.string()));
    OpenTheCard();
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    auto& slider =
        static_cast<PositionSlider&>(Control(StringId::PositionSliderName, QAccessible::Slider));
    ASSERT_TRUE(RunEventsUntil([&] { return !slider.Marks().empty(); }, kWaitMs))
        << "the first recording's events are marked";

    Press(Qt::Key_N);
    const samplegen::DriveLabel& brake = real.front();
    const std::int64_t landingMs = brake.peakMs - 5000;
    ASSERT_GE(landingMs, 0);
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            return Current() == brake.recording && std::abs(Player().GetTime() - landingMs) < 1000;
        },
        kWaitMs))
        << "at " << Player().GetTime() << " ms of recording " << Current() << ", not " << landingMs;
    ASSERT_TRUE(WaitUntilPlayingPast(landingMs + 300));
    // Red for braking, on the slider and as a band on the graph around its peak.
    const QColor brakeRed = slider.Marks().front().color;
    EXPECT_TRUE(std::any_of(Graph().EventSpans().begin(), Graph().EventSpans().end(),
                            [&](const GSensorGraph::EventSpan& span) {
                                return span.color == brakeRed &&
                                       span.startMs <= std::uint32_t(brake.peakMs) &&
                                       std::uint32_t(brake.peakMs) <= span.endMs + 1500;
                            }));
    EXPECT_EQ(MapState(u"eventPins.length"_s).toInt(), static_cast<int>(real.size()))
        << "a pin for each event";
    test::KeepScreenshot(Seen(), u"journey-g-hard-brake"_s);
    test::KeepScreenshot(m_window->grab().toImage(), u"journey-g-hard-brake-map"_s);

    ChooseFromTopBarMenu(StringId::EventsItem);
    auto* list = m_window->findChild<EventListDialog*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QTreeView& events = list->List();
    ASSERT_EQ(events.model()->rowCount(), static_cast<int>(real.size()));
    EXPECT_EQ(events.model()->index(0, 1).data().toString(), LoadUiString(StringId::BrakingEvent));
    EXPECT_TRUE(list->findChild<QLabel*>(u"runStatistics"_s)
                    ->text()
                    .startsWith(LoadUiString(StringId::RunDistance)));
    EXPECT_TRUE(Runs()
                    .model()
                    ->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(LoadUiString(StringId::RunDistance)))
        << "the run's statistics where its row is";
    test::KeepScreenshot(list->grab().toImage(), u"journey-g-event-list"_s);

    const int last = static_cast<int>(real.size()) - 1;
    test::DoubleClickRow(events, last);
    const std::int64_t lastLandingMs = std::max<std::int64_t>(0, real.back().peakMs - 5000);
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            return Current() == real.back().recording &&
                   std::abs(Player().GetTime() - lastLandingMs) < 1000;
        },
        kWaitMs))
        << "the last event, " << real.back().manoeuvre;

    // A fleet of trucks: lower thresholds, kept for the next start.
    auto* preset = list->findChild<QComboBox*>(u"eventPreset"_s);
    EXPECT_EQ(preset->currentText(), LoadUiString(StringId::CarPreset));
    preset->setFocus();
    QTest::keyClick(preset, Qt::Key_End);
    EXPECT_EQ(preset->currentText(), LoadUiString(StringId::TruckPreset));
    EXPECT_EQ(AppSettings::Instance().ReadEventPreset().name, "truck");
    EXPECT_TRUE(RunEventsUntil(
        [&] { return events.model()->rowCount() >= static_cast<int>(real.size()); }, kWaitMs));
    QTest::keyClick(preset, Qt::Key_Home);
    EXPECT_EQ(AppSettings::Instance().ReadEventPreset().name, "car");
    EXPECT_TRUE(RunEventsUntil(
        [&] { return events.model()->rowCount() == static_cast<int>(real.size()); }, kWaitMs));

    list->close();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(WaitUntilPlayingPast(lastLandingMs + 2500));
    Press(Qt::SHIFT | Qt::Key_N);
    const samplegen::DriveLabel& before = real[real.size() - 2];
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            return Current() == before.recording &&
                   std::abs(Player().GetTime() - std::max<std::int64_t>(0, before.peakMs - 5000)) <
                       1000;
        },
        kWaitMs))
        << "back to " << before.manoeuvre;
}

// Journey (h): an assessor picks the hard brake in the event list and hands
// the insurer a package of it, then one of the moment on the screen: each a
// bag that an independent check and the viewer's own find whole, holding a
// clip of the span asked and the events of it.
TEST_F(JourneysTest, HandTheInsurerAPackageOfTheHardBrake) {
    const fs::path card = test::FreshFolder("evidence-card");
    const samplegen::LabelledDrive drive = WriteDriveWithAHardBrakeFirst(card);
    const auto brake = std::find_if(drive.labels.begin(), drive.labels.end(),
                                    [](const auto& label) { return !label.distractor; });
    m_answers.folder = QUrl::fromLocalFile(QString::fromStdString(card.string()));
    OpenTheCard();
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    ChooseFromTopBarMenu(StringId::EventsItem);
    auto* list = m_window->findChild<EventListDialog*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QTreeView& events = list->List();
    ASSERT_TRUE(RunEventsUntil([&] { return events.model()->rowCount() > 0; }, kWaitMs));
    auto* evidence = list->findChild<QPushButton*>(u"evidencePackage"_s);
    EXPECT_FALSE(evidence->isEnabled()) << "no event chosen yet";
    QTest::mouseClick(events.viewport(), Qt::LeftButton, {},
                      events.visualRect(events.model()->index(0, 0)).center());
    ASSERT_TRUE(evidence->isEnabled());
    test::KeepScreenshot(list->grab().toImage(), u"journey-h-event-list"_s);

    const fs::path out = test::FreshFolder("evidence-out");
    m_answers.folder = QUrl::fromLocalFile(QString::fromStdString(out.string()));
    m_answers.boxes.clear();
    const auto makePackage = [&](const std::function<void()>& ask) -> fs::path {
        bool asked = false;
        test::WhenShown<SpanDialog>([&](SpanDialog& dialog) {
            EXPECT_EQ(dialog.SecondsBefore(), 60);
            EXPECT_EQ(dialog.SecondsAfter(), 60);
            dialog.findChild<QSpinBox*>(u"secondsBefore"_s)->setValue(10);
            dialog.findChild<QSpinBox*>(u"secondsAfter"_s)->setValue(10);
            test::KeepScreenshot(dialog.grab().toImage(), u"journey-h-span"_s);
            asked = true;
            dialog.accept();
        });
        const std::size_t boxes = m_answers.boxes.size();
        ask();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
        EXPECT_EQ(m_answers.boxes.size(), boxes + 1);
        for (const auto& entry : fs::directory_iterator(out)) {
            const fs::path bag = entry.path();
            if (m_answers.boxes.back().text ==
                FormatUiString(StringId::EvidenceSaved, {}, QString::fromStdString(bag.string()))) {
                return bag;
            }
        }
        ADD_FAILURE() << m_answers.boxes.back().text.toStdString();
        return {};
    };
    // A span of 10 s either side, cut short where the run starts.
    const auto expectWholeBag = [](const fs::path& bag, std::uint32_t leastClipMs) {
        const test::CommandResult check =
            test::RunCommand("python3 " TAVREL_BAGIT_CHECK " '" + bag.string() + "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(BagCheck(bag.string()).Run(), std::vector<std::string>{});
        RecordingInfo clip;
        ASSERT_EQ(AviRecordingReader().ReadRecording(bag / "data" / "clip.avi", &clip), 0);
        EXPECT_GE(clip.lengthMs, leastClipMs);
        EXPECT_LE(clip.lengthMs, 21000u);
        EXPECT_TRUE(fs::exists(bag / "data" / "report.pdf"));
    };

    const fs::path ofTheBrake = makePackage([&] { QTest::mouseClick(evidence, Qt::LeftButton); });
    ASSERT_FALSE(ofTheBrake.empty());
    expectWholeBag(ofTheBrake, brake->peakMs >= 10000 ? 19000 : 10000);
    std::ifstream eventsFile(ofTheBrake / "data" / "events.json");
    const auto spanEvents = nlohmann::json::parse(eventsFile, nullptr, false);
    EXPECT_TRUE(std::any_of(spanEvents.begin(), spanEvents.end(), [](const auto& event) {
        return event.value("kind", "") == "braking";
    })) << spanEvents.dump();
    EXPECT_TRUE(fs::exists(ofTheBrake / "data" / "originals" /
                           ("FILE000" + std::to_string(brake->recording + 1) + ".AVI")));

    list->close();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const fs::path ofTheMoment =
        makePackage([&] { ChooseFromTopBarMenu(StringId::EvidencePackageItem); });
    ASSERT_FALSE(ofTheMoment.empty());
    EXPECT_NE(ofTheMoment, ofTheBrake);
    expectWholeBag(ofTheMoment, 10000);
}

TEST_F(JourneysTest, BackUpDeleteUnlockAndDeleteARun) {
    Press(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    ASSERT_EQ(m_answers.dialogs.size(), 1u);
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    TickRun(1);
    const std::vector<std::string> run = {"MOVIE/FILE0101.AVI", "MOVIE/EVGS0102.AVI",
                                          "MOVIE/FILE0103.AVI"};
    std::vector<std::string> originals;
    for (const std::string& recording : run) {
        originals.push_back(test::ReadFileBytes(m_card / recording));
        ASSERT_GT(originals.back().size(), 100'000u) << recording;
    }

    const fs::path backup = test::FreshFolder("backup");
    const QString backupPath = QString::fromStdString(backup.string());
    m_answers.folder = QUrl::fromLocalFile(backupPath);
    {
        // Every copy verified: the offer to delete them from the card, kept
        // for later here.
        const ScopedMessageBoxAnswerer shown(nullptr);
        bool offered = false;
        test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.text(), FormatUiString(StringId::DeleteBackedUpOffer, {3}, backupPath));
            offered = true;
            QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
        });
        Click(StringId::SaveAsTip);
        ASSERT_TRUE(test::WaitForWindowJob(*m_window));
        EXPECT_TRUE(offered);
    }
    EXPECT_TRUE(m_answers.boxes.empty()) << m_answers.boxes.front().text.toStdString();
    EXPECT_FALSE(Player().IsPlaying()) << "SAVE stops playback first";
    const auto backedUp = [&] {
        for (std::size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(test::ReadFileBytes(backup / run[i]), originals[i]) << run[i];
        }
    };
    backedUp();
    std::size_t copied = 0;
    for (const auto& entry : fs::recursive_directory_iterator(backup)) {
        copied += entry.path().extension() == ".AVI" ? 1 : 0;
    }
    EXPECT_EQ(copied, run.size()) << "only the ticked run";

    // The question tells what the backup still holds of the ticked run.
    const auto deleteAnsweringTheRealBox = [&](int backedUp, int ticked) {
        const ScopedMessageBoxAnswerer shown(nullptr);
        bool asked = false;
        test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.text(),
                      LoadUiString(StringId::DeleteQuestion) + u"\n\n"_s +
                          FormatUiString(StringId::BackedUpNote, {backedUp, ticked}, backupPath));
            test::KeepScreenshot(box.grab().toImage(), u"journey-b-delete-question"_s);
            asked = true;
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        Click(StringId::DeleteTip);
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
        EXPECT_TRUE(asked);
    };
    // The tick outlives SAVE: the run just backed up is the one to delete.
    ASSERT_TRUE(test::IsTicked(Runs(), 1));
    deleteAnsweringTheRealBox(3, 3);
    EXPECT_TRUE(m_answers.boxes.empty()) << m_answers.boxes.front().text.toStdString();
    EXPECT_FALSE(fs::exists(m_card / "MOVIE" / "FILE0101.AVI"));
    EXPECT_FALSE(fs::exists(m_card / "MOVIE" / "FILE0103.AVI"));
    EXPECT_TRUE(fs::exists(m_card / "MOVIE" / "EVGS0102.AVI")) << "the locked event recording";
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"FILE0001.AVI", "FILE0002.AVI", "FILE0003.AVI",
                                        "FILE0004.AVI", "MOVIE/EVGS0102.AVI", "FILE0201.AVI"}));
    EXPECT_EQ(test::RowCount(Runs()), 3);

    TickRun(1);
    Click(StringId::UnlockTip);
    EXPECT_TRUE(m_answers.boxes.empty()) << m_answers.boxes.front().text.toStdString();
    EXPECT_TRUE(test::IsWritable(m_card / "MOVIE" / "EVGS0102.AVI"));
    EXPECT_FALSE(test::IsWritable(m_card / "FILE0201.AVI")) << "only the ticked run";
    TickRun(1);
    deleteAnsweringTheRealBox(1, 1);
    EXPECT_FALSE(fs::exists(m_card / "MOVIE" / "EVGS0102.AVI"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"FILE0001.AVI", "FILE0002.AVI", "FILE0003.AVI",
                                                  "FILE0004.AVI", "FILE0201.AVI"}));
    EXPECT_EQ(test::RowCount(Runs()), 2);
    backedUp();  // what the card lost, the backup keeps
    // Stopped since SAVE, the video shows the window's ground on the screen:
    // not the engine's last picture, nor the question that lay over it.
    EXPECT_TRUE(RunEventsUntil([&] { return VideoOnScreenIsBare(); }, kWaitMs));
    test::KeepScreenshot(Seen(), u"journey-b-after-delete"_s);
}

// (c) The current recording's track as KML with the KML button, the current
// run's as GPX from the top bar's menu: both where the messages say, and
// both parse, with a point for every fix.
TEST_F(JourneysTest, ExportKmlAndGpxThatParse) {
    UseFreshHome();
    OpenTheCard();
    ASSERT_TRUE(WaitUntilPlayingPast(300));
    const fs::path gpsLog = m_home / "Documents" / "GPSLOG";
    const auto saved = [](const fs::path& path) {
        return LoadUiString(StringId::KmlSaved)
            .replace(u"%s"_s, QString::fromStdString(path.string()));
    };

    Click(StringId::KmlTip);
    const fs::path kml = gpsLog / "FILE0001_2012_05_01_08-30-12.KML";
    ASSERT_EQ(m_answers.boxes.size(), 1u);
    EXPECT_EQ(m_answers.boxes[0].text, saved(kml));
    const std::optional<XmlSummary> kmlRead = ReadXml(kml);
    ASSERT_TRUE(kmlRead) << "KML that parses";
    EXPECT_EQ(kmlRead->elements.at(u"coordinates"_s), 1);
    const Track first = ReadTrack(m_card / "FILE0001.AVI");
    ASSERT_EQ(first.records.size(), std::size_t{kSecondsPerRecording});
    ASSERT_EQ(kmlRead->coordinates.size(), first.records.size()) << "a point a fix";
    const QStringList firstPoint = kmlRead->coordinates.front().split(u',');
    ASSERT_EQ(firstPoint.size(), 3);
    EXPECT_NEAR(firstPoint[0].toDouble(), PointOf(first.records[0]).longitude, 1e-6);
    EXPECT_NEAR(firstPoint[1].toDouble(), PointOf(first.records[0]).latitude, 1e-6);

    m_answers.boxes.clear();
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    const fs::path gpx = gpsLog / "FILE0001_2012_05_01_08-30-12.GPX";
    ASSERT_EQ(m_answers.boxes.size(), 1u);
    EXPECT_EQ(m_answers.boxes[0].text, saved(gpx));
    const std::optional<XmlSummary> gpxRead = ReadXml(gpx);
    ASSERT_TRUE(gpxRead) << "GPX that parses";
    EXPECT_EQ(gpxRead->elements.at(u"trk"_s), 1);
    EXPECT_EQ(gpxRead->elements.at(u"trkseg"_s), 4) << "a segment a recording of the run";
    EXPECT_EQ(gpxRead->elements.at(u"trkpt"_s), 4 * kSecondsPerRecording);
    ASSERT_TRUE(gpxRead->firstTrackPoint);
    EXPECT_NEAR(gpxRead->firstTrackPoint->latitude, PointOf(first.records[0]).latitude, 1e-6);
    EXPECT_NEAR(gpxRead->firstTrackPoint->longitude, PointOf(first.records[0]).longitude, 1e-6);
    // The picture with the video in it: playback went on through it all.
    ASSERT_TRUE(WaitUntilPlayingPast(2000));
    test::KeepScreenshot(Seen(), u"journey-c-exported"_s);
}

// (d) The card dropped on the window; full screen with a double click on
// the video and with F, back with a double click and Escape, playback going
// on; the size presets; the map and the graph off and on.
TEST_F(JourneysTest, FullScreenAndBackPresetsAndTheColumnsOffAndOn) {
    ASSERT_TRUE(
        test::DropUrls(*m_window, {QUrl::fromLocalFile(QString::fromStdString(m_card.string()))}));
    ASSERT_TRUE(WaitUntilPlayingPast(500));
    const QRect monitor = m_window->screen()->geometry();
    const QRect normal = m_window->geometry();
    const auto buttonsShown = [&] {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window.get());
        int shown = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            shown += window->child(i)->role() == QAccessible::Button &&
                             !window->child(i)->state().invisible
                         ? 1
                         : 0;
        }
        return shown;
    };
    const int buttonsAtFirst = buttonsShown();
    ASSERT_GE(buttonsAtFirst, 20);

    QTest::mouseDClick(&Video(), Qt::LeftButton);
    ASSERT_TRUE(m_window->IsFullScreen());
    EXPECT_EQ(m_window->geometry(), FullScreenRect(monitor, normal.size()));
    EXPECT_EQ(buttonsShown(), 0);
    // The picture fills the screen's height on a wide screen, its width on a
    // narrow one.
    EXPECT_TRUE(Video().height() == m_window->height() || Video().width() == m_window->width())
        << "the picture fills the screen";
    const std::int64_t fullScreenAtMs = Player().GetTime();
    EXPECT_TRUE(WaitUntilPlayingPast(fullScreenAtMs + 1000)) << "playback goes on";
    test::KeepScreenshot(Seen(), u"journey-d-full-screen"_s);
    QTest::mouseDClick(&Video(), Qt::LeftButton);
    ASSERT_FALSE(m_window->IsFullScreen());
    EXPECT_EQ(m_window->geometry(), normal);
    // The controls come back, and with them About and the half turn (the
    // latter disabled), which stay hidden until the first full screen.
    EXPECT_EQ(buttonsShown(), buttonsAtFirst + 2);

    Press(Qt::Key_F);
    EXPECT_TRUE(m_window->IsFullScreen());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(m_window->IsFullScreen());
    EXPECT_TRUE(m_window->isVisible()) << "Escape never closes the window";
    EXPECT_EQ(m_window->geometry(), normal);
    EXPECT_TRUE(WaitUntilPlayingPast(Player().GetTime() + 500)) << "nor stops playback";

    struct Preset {
        StringId button;
        SizePreset preset;
    };
    for (const Preset preset : {Preset{StringId::LargeWindowTip, SizePreset::Large},
                                Preset{StringId::SmallWindowTip, SizePreset::Small},
                                Preset{StringId::MediumWindowTip, SizePreset::Medium}}) {
        Click(preset.button);
        EXPECT_EQ(m_window->geometry(), PresetRect(preset.preset, monitor))
            << LoadUiString(preset.button).toStdString();
    }

    // Without the map the recording list takes the column's top; without the
    // graph the video grows.
    auto* map = m_window->findChild<MapView*>();
    GSensorGraph& graph = Graph();
    const int videoHeight = Video().height();
    Click(StringId::MapTip);
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(Recordings().y(), kContentTop);
    Click(StringId::GSensorTip);
    EXPECT_FALSE(graph.isVisible());
    EXPECT_GT(Video().height(), videoHeight);
    Click(StringId::MapTip);
    Click(StringId::GSensorTip);
    EXPECT_TRUE(map->isVisible());
    EXPECT_GT(Recordings().y(), map->geometry().bottom());
    EXPECT_TRUE(Graph().isVisible());
    EXPECT_EQ(Video().height(), videoHeight);
    QSettings written(u"Orlin.ini"_s, QSettings::IniFormat);
    EXPECT_EQ(written.value(u"UI/MAP_ENABLE"_s).toInt(), 1);
    EXPECT_EQ(written.value(u"UI/GSNR_ENABLE"_s).toInt(), 1);
    // The page kept its drawing through it all, and playback went on.
    EXPECT_EQ(MapState(u"groupLines.length"_s).toInt(), 4);
    EXPECT_TRUE(WaitUntilPlayingPast(Player().GetTime() + 500));
    test::KeepScreenshot(Seen(), u"journey-d-medium"_s);
}

// (e) Japanese from the top bar's menu and the configuration dialog, where
// every control takes its Japanese name (OPEN is found and pressed by it),
// and English again the same way.
TEST_F(JourneysTest, JapaneseAndBackToEnglish) {
    const QString englishPlay = LoadUiString(StringId::PlayPauseTip);
    const QString englishMenuItem = LoadUiString(StringId::ConfigurationTip);

    ChooseLanguage(kJapaneseIndex);
    ASSERT_EQ(AppSettings::Instance().LanguageIndex(), kJapaneseIndex);
    QWidget& play = Control(StringId::PlayPauseTip);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&play)->text(QAccessible::Name), englishPlay);
    EXPECT_EQ(m_window->ToolTip().ToolLabel(&play),
              LoadUiString(StringId::PlayPauseTip) + u" (Space)"_s);
    EXPECT_EQ(Recordings().model()->headerData(1, Qt::Horizontal).toString(),
              LoadUiString(StringId::FileNameColumn));
    EXPECT_NE(LoadUiString(StringId::ConfigurationTip), englishMenuItem);
    OpenTheCard();
    ASSERT_EQ(m_answers.dialogs.size(), 1u);
    EXPECT_EQ(m_answers.dialogs[0].title, LoadUiString(StringId::SelectFolder));
    ASSERT_TRUE(WaitUntilPlayingPast(1500));
    test::KeepScreenshot(Seen(), u"journey-e-japanese"_s);

    // The menu and the dialog are in Japanese now; English is chosen in them.
    ChooseLanguage(kEnglishLanguageIndex);
    EXPECT_EQ(LoadUiString(StringId::ConfigurationTip), englishMenuItem);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Control(StringId::PlayPauseTip))
                  ->text(QAccessible::Name),
              englishPlay);
    EXPECT_EQ(Recordings().model()->headerData(1, Qt::Horizontal).toString(), u"File Name"_s);
    QSettings written(u"Orlin.ini"_s, QSettings::IniFormat);
    EXPECT_EQ(written.value(u"UI/LANGID"_s).toString(), u"ENG"_s);
    test::KeepScreenshot(Seen(), u"journey-e-english-again"_s);
}

// (f) The window resized and moved with its own controls, closed with its
// close button; the program started again comes back there.
TEST_F(JourneysTest, CloseAndStartAgainWhereItWas) {
    Click(StringId::MediumWindowTip);
    const QPoint place = m_window->pos();
    // The grip, dragged to make the window larger, as far as the screen
    // lets it stay where it is.
    const QRect screen = m_window->screen()->availableGeometry();
    const QSize size(std::min(1200, screen.right() - place.x()),
                     std::min(760, screen.bottom() - place.y()));
    const QPoint grip = GripArea(m_window->size()).center();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(m_window.get(), QPoint(size.width(), size.height()));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(size.width(), size.height()));
    ASSERT_EQ(m_window->geometry(), QRect(place, size));
    ASSERT_NE(place, QPoint(0, 0));

    Click(StringId::CloseTip);
    EXPECT_FALSE(m_window->isVisible());
    const auto stored = [] {
        const QSettings written(u"Orlin.ini"_s, QSettings::IniFormat);
        return QRect(
            QPoint(written.value(u"WINPOS/LEFT"_s).toInt(), written.value(u"WINPOS/TOP"_s).toInt()),
            QPoint(written.value(u"WINPOS/RIGHT"_s).toInt() - 1,
                   written.value(u"WINPOS/BOTTOM"_s).toInt() - 1));
    };
    EXPECT_EQ(stored(), QRect(place, size));
    m_window.reset();

    // The program itself, started from the same folder on the card as a file
    // manager starts it; its screenshot aid closes it again once it plays,
    // and its closing stores where it was.
    const fs::path screenshot = fs::path(TAVREL_SCREENSHOT_DIR) / "journey-f-started-again.png";
    fs::create_directories(screenshot.parent_path());
    fs::remove(screenshot);
    ASSERT_EQ(test::RunViewer(fs::current_path(), test::FreshFolder("viewer-home"), screenshot,
                              {QString::fromStdString(m_card.string())}),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(screenshot.string())).size(), size);
    EXPECT_EQ(stored(), QRect(place, size)) << "where it came back";
}

}  // namespace
}  // namespace tavrel
