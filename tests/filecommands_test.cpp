// The commands that keep the evidence, in the viewer's window with the real
// engine, driven through its buttons and the run list's tick boxes: SAVE, DEL,
// LOCK and KML, and the GPX export of the top bar's menu, with their
// questions and messages answered through the message-box and folder-dialog
// seams.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

#include "avirecordingreader.h"
#include "filedialogs.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "qtsupport/listinput.h"
#include "qtsupport/modal.h"
#include "qtsupport/playing.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/settingsfolder.h"
#include "qtsupport/widgetinput.h"
#include "qtsupport/windowjobs.h"
#include "spandialog.h"
#include "statusboard.h"
#include "stringmodule.h"
#include "testsupport.h"
#include "uimessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::WallClock;
using test::RunEventsUntil;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Writable(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
}

// A card with two runs: run 0 is FILE0001, MOVIE/EVGS0002 (locked by the
// camera), MOVIE/FILE0003 and FILE0004; run 1 is FILE0005, a drive with GPS
// data, an hour later.
fs::path MakeCard(const std::string& name) {
    const fs::path card = test::FreshFolder(name);
    const WallClock start{2012, 5, 1, 10, 0, 0};
    const char* names[] = {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI",
                           "FILE0004.AVI"};
    for (int i = 0; i < 4; ++i) {
        test::WriteRecording(card / names[i], samplegen::BuildRecording(
                                                  test::ShortRecording(60, start.Plus(60 * i))));
    }
    samplegen::DriveSpec drive;
    drive.driveStart = start.Plus(3600);
    drive.seconds = 10;
    drive.width = 160;
    drive.height = 120;
    test::WriteRecording(card / "FILE0005.AVI",
                         samplegen::BuildRecording(samplegen::MakeDrivingRecording(drive)));
    test::MakeReadOnly(card / "MOVIE" / "EVGS0002.AVI");
    return card;
}

class FileCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const fs::path folder = test::FreshFolder("filecommands");
        test::KeepSettingsIn(folder);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    }

    void SetUp() override {
        fs::remove("Orlin.ini");
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override {
        m_window->close();
        m_window.reset();
        RestoreHome();
    }

    // A home of its own, whose documents folder the exports write into.
    fs::path UseFreshHome(const std::string& name) {
        const fs::path home = test::FreshFolder(name);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        return home;
    }

    void RestoreHome() { ::setenv("HOME", m_savedHome.c_str(), 1); }

    template <typename Widget = QWidget>
    Widget& Child(const char* name) {
        auto* child = m_window->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    void Click(const char* button) { QTest::mouseClick(&Child(button), Qt::LeftButton); }

    // Opens the card and waits until its first recording plays.
    void OpenCard(const fs::path& card) {
        m_folder = QUrl::fromLocalFile(QString::fromStdString(card.string()));
        Click("openButton");
        ASSERT_TRUE(test::WaitUntilPlayingPast(m_window->Playback(), 0, 15000));
        m_boxes.clear();
    }

    void TickRun(int row) {
        auto& runs = Child<QTreeView>("runList");
        QTest::mouseClick(runs.viewport(), Qt::LeftButton, {}, test::CheckBoxCentre(runs, row));
    }

    // SAVE into destination.
    void SaveInto(const fs::path& destination) {
        m_folder = QUrl::fromLocalFile(QString::fromStdString(destination.string()));
        Click("saveAsButton");
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
    }

    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const RecordingEntry& entry : m_window->Catalog().Files()) {
            names.push_back(entry.relativeFolder + entry.name);
        }
        return names;
    }

    // Right-clicks the top bar and chooses the menu's item.
    void ChooseFromTopBarMenu(StringId item) {
        bool chosen = false;
        test::WhenShown<QMenu>([&](QMenu& menu) {
            // As a click does: the menu closes, then its item acts.
            menu.close();
            for (QAction* action : menu.actions()) {
                if (action->text() == LoadUiString(item) && action->isEnabled()) {
                    action->trigger();
                    chosen = true;
                }
            }
        });
        const QPoint topBar(m_window->width() / 2, kContentTop / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, topBar, m_window->mapToGlobal(topBar));
        QApplication::sendEvent(m_window.get(), &event);
        EXPECT_TRUE(chosen) << LoadUiString(item).toStdString();
    }

    std::string CurrentName() const {
        const RecordingCatalog& catalog = m_window->Catalog();
        return catalog.CurrentFile() < 0 ? std::string()
                                         : catalog.Files()[catalog.CurrentFile()].name;
    }

    std::unique_ptr<MainWindow> m_window;
    const std::string m_savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    QUrl m_folder;
    int m_foldersAsked = 0;
    ScopedFileDialogAnswerer m_dialogs{[this](const FileDialogRequest&) {
        ++m_foldersAsked;
        return m_folder;
    }};
    std::vector<MessageBoxRequest> m_boxes;
    // Answers to OK/Cancel questions, in turn; OK when none is left.
    std::deque<MessageBoxAnswer> m_answers;
    std::function<void()> m_whileAsked;
    ScopedMessageBoxAnswerer m_boxAnswerer{[this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        if (m_whileAsked) {
            m_whileAsked();
        }
        if (request.buttons == MessageBoxButtons::Ok || m_answers.empty()) {
            return MessageBoxAnswer::Ok;
        }
        const MessageBoxAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }};
};

TEST_F(FileCommandsTest, WithoutRecordingsOrTicksEachCommandSaysSoAndChangesNothing) {
    const fs::path destination = test::FreshFolder("nothing-backup");
    for (const char* button : {"saveAsButton", "deleteButton", "unlockButton", "kmlButton"}) {
        m_boxes.clear();
        SaveInto(destination);  // only SAVE uses the folder given
        m_boxes.clear();
        Click(button);
        ASSERT_EQ(m_boxes.size(), 1u) << button;
        EXPECT_EQ(m_boxes[0].text, LoadUiString(StringId::ListEmpty)) << button;
        EXPECT_EQ(m_boxes[0].caption, LoadUiString(StringId::OkButton)) << button;
    }
    EXPECT_EQ(m_foldersAsked, 0);

    const fs::path card = MakeCard("nothing-card");
    OpenCard(card);
    struct Case {
        const char* button;
        std::size_t boxes;  // DEL asks first
    };
    for (const Case c :
         {Case{"saveAsButton", 1}, Case{"deleteButton", 2}, Case{"unlockButton", 1}}) {
        m_boxes.clear();
        SaveInto(destination);
        if (std::string(c.button) != "saveAsButton") {
            m_boxes.clear();
            Click(c.button);
        }
        ASSERT_EQ(m_boxes.size(), c.boxes) << c.button;
        EXPECT_EQ(m_boxes.back().text, LoadUiString(StringId::NothingTicked)) << c.button;
        EXPECT_EQ(m_boxes.back().caption, LoadUiString(StringId::ConfirmSelection)) << c.button;
    }
    EXPECT_TRUE(fs::is_empty(destination));
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_FALSE(Writable(card / "MOVIE" / "EVGS0002.AVI"));
}

// A scan and a backup run on a thread of their own: until they end, OPEN,
// Ctrl+O, a drop, DEL, LOCK, SAVE and the lists are refused, so the backup
// copies what was ticked and the catalog holds the first folder alone.
TEST_F(FileCommandsTest, WhileABackupOrAScanRunsNothingElseReachesTheCatalogOrTheFiles) {
    const fs::path card = MakeCard("busy-card");
    const fs::path other = MakeCard("busy-other");
    fs::remove(other / "FILE0004.AVI");
    OpenCard(card);
    const fs::path backup = test::FreshFolder("busy-backup");
    TickRun(0);

    const auto tryEverything = [&] {
        ASSERT_TRUE(m_window->HasJobRunning());
        for (const char* button : {"openButton", "saveAsButton", "deleteButton", "unlockButton"}) {
            EXPECT_FALSE(Child(button).isEnabled()) << button;
        }
        const int asked = m_foldersAsked;
        m_boxes.clear();
        EXPECT_FALSE(test::DropUrls(*m_window,
                                    {QUrl::fromLocalFile(QString::fromStdString(other.string()))}));
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_PageDown);
        for (const char* button : {"openButton", "saveAsButton", "deleteButton", "unlockButton"}) {
            Click(button);
        }
        auto& recordings = Child<QTreeView>("recordingList");
        EXPECT_FALSE(recordings.isEnabled());
        EXPECT_EQ(m_foldersAsked, asked);
        EXPECT_TRUE(m_boxes.empty());
    };

    m_folder = QUrl::fromLocalFile(QString::fromStdString(backup.string()));
    m_answers = {MessageBoxAnswer::Cancel};  // keep the card's recordings after all
    Click("saveAsButton");
    tryEverything();
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    for (const char* copied :
         {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI", "FILE0004.AVI"}) {
        EXPECT_EQ(ReadBytes(backup / copied), ReadBytes(card / copied)) << copied;
    }
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_TRUE(Child("openButton").isEnabled());

    m_folder = QUrl::fromLocalFile(QString::fromStdString(other.string()));
    Click("openButton");
    tryEverything();
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"FILE0001.AVI", "MOVIE/EVGS0002.AVI",
                                                  "MOVIE/FILE0003.AVI", "FILE0005.AVI"}));
}

// Closing during a backup asks first: Cancel lets it finish, OK stops it,
// and either way the backup folder holds whole copies only.
TEST_F(FileCommandsTest, ClosingDuringABackupAsksAndAStoppedBackupLeavesWholeCopies) {
    const fs::path card = MakeCard("closing-card");
    OpenCard(card);
    TickRun(0);
    for (const MessageBoxAnswer answer : {MessageBoxAnswer::Cancel, MessageBoxAnswer::Ok}) {
        const fs::path backup = test::FreshFolder("closing-backup");
        m_folder = QUrl::fromLocalFile(QString::fromStdString(backup.string()));
        Click("saveAsButton");
        ASSERT_TRUE(m_window->HasJobRunning());
        m_boxes.clear();
        m_answers = {answer, MessageBoxAnswer::Cancel};  // a finished backup offers to delete
        m_window->close();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadUiString(StringId::StopBackupQuestion));
        EXPECT_EQ(m_window->isVisible(), answer == MessageBoxAnswer::Cancel);
        ASSERT_TRUE(test::WaitForWindowJob(*m_window));
        // The recordings, beside the backup's manifest and account.
        for (const auto& entry : fs::recursive_directory_iterator(backup)) {
            if (entry.is_regular_file() && entry.path().extension() == ".AVI") {
                const fs::path relative = fs::relative(entry.path(), backup);
                EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(card / relative)) << relative;
            }
        }
    }
}

TEST_F(FileCommandsTest, SaveBacksUpATickedRunByteForByteAndReportsWhatFailed) {
    const fs::path card = MakeCard("save-card");
    OpenCard(card);
    const fs::path backup = test::FreshFolder("backup");
    samplegen::WriteFile(backup / "FILE0004.AVI", {'k', 'e', 'e', 'p'});
    TickRun(0);

    auto& board = Child<StatusBoard>("statusBoard");
    int percentWhileAsked = -1;
    m_whileAsked = [&] {
        percentWhileAsked = board.isVisible() ? board.Percent() : -1;
        test::KeepScreenshot(m_window->grab().toImage(), u"save-progress"_s);
    };
    m_answers = {MessageBoxAnswer::Cancel};
    SaveInto(backup);
    m_whileAsked = nullptr;

    EXPECT_FALSE(m_window->Playback().Player().IsPlaying()) << "SAVE stops playback first";
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::string declined = (backup / "FILE0004.AVI").string();
    EXPECT_EQ(m_boxes[0].text, LoadUiString(StringId::OverwriteQuestion)
                                   .replace(u"%s"_s, QString::fromStdString(declined)));
    // The board counts bytes: three recordings copied of the four.
    std::uintmax_t bytesBefore = 0;
    for (const char* name : {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI"}) {
        bytesBefore += fs::file_size(card / name);
    }
    EXPECT_EQ(
        percentWhileAsked,
        static_cast<int>(bytesBefore * 100 / (bytesBefore + fs::file_size(card / "FILE0004.AVI"))));
    EXPECT_FALSE(board.isVisible());
    EXPECT_EQ(ReadBytes(declined), "keep");
    for (const char* copied : {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI"}) {
        EXPECT_EQ(ReadBytes(backup / copied), ReadBytes(card / copied)) << copied;
    }
    EXPECT_FALSE(fs::exists(backup / "FILE0005.AVI")) << "run 1 was not ticked";

    // A backup that cannot be made whole says so: here MOVIE/ cannot be
    // made in the destination, and nothing is left under a real name.
    const fs::path blocked = test::FreshFolder("blocked-backup");
    samplegen::WriteFile(blocked / "MOVIE", {'x'});
    m_boxes.clear();
    SaveInto(blocked);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].icon, MessageBoxIcon::Exclamation);
    EXPECT_TRUE(m_boxes[0].text.startsWith(u"2"_s)) << m_boxes[0].text.toStdString();
    EXPECT_TRUE(m_boxes[0].text.contains(
        QString::fromStdString((card / "MOVIE" / "EVGS0002.AVI").string())));
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(blocked)) {
        written.push_back(entry.path().filename().string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"FILE0001.AVI", "FILE0004.AVI", "MOVIE",
                                                 "backup-info.txt", "manifest-sha256.txt"}));

    // The question itself, as the user meets it: one file to overwrite.
    const fs::path asked = test::FreshFolder("asked-backup");
    samplegen::WriteFile(asked / "FILE0004.AVI", {'k', 'e', 'e', 'p'});
    {
        const ScopedMessageBoxAnswerer shown(nullptr);
        test::WhenShown<QMessageBox>([](QMessageBox& box) {
            test::KeepScreenshot(box.grab().toImage(), u"overwrite-question"_s);
            box.button(QMessageBox::Cancel)->click();
        });
        SaveInto(asked);
    }
    EXPECT_EQ(ReadBytes(asked / "FILE0004.AVI"), "keep");
    EXPECT_EQ(ReadBytes(asked / "FILE0001.AVI"), ReadBytes(card / "FILE0001.AVI"));

    // The opened folder as its own destination: nothing is asked or touched.
    m_boxes.clear();
    SaveInto(card);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(Writable(card / "MOVIE" / "EVGS0002.AVI"));
}

// A backup in which every copy verified offers to delete the recordings from
// the card; DEL tells how many of the ticked recordings the last backup
// still holds, reading the card again.
TEST_F(FileCommandsTest, AVerifiedBackupOffersToDeleteAndDelTellsWhatItHolds) {
    const fs::path card = MakeCard("verified-card");
    OpenCard(card);
    TickRun(0);
    const fs::path backup = test::FreshFolder("verified-backup");
    const QString backupPath = QString::fromStdString(backup.string());

    m_answers = {MessageBoxAnswer::Cancel};
    SaveInto(backup);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, FormatUiString(StringId::DeleteBackedUpOffer, {4}, backupPath));
    EXPECT_EQ(m_boxes[0].buttons, MessageBoxButtons::OkCancel);
    EXPECT_EQ(Listed().size(), 5u) << "declined";

    const auto deleteQuestion = [&](int backedUp) {
        return LoadUiString(StringId::DeleteQuestion) + u"\n\n"_s +
               FormatUiString(StringId::BackedUpNote, {backedUp, 4}, backupPath);
    };
    const auto askToDelete = [&] {
        m_boxes.clear();
        m_answers = {MessageBoxAnswer::Cancel};
        Click("deleteButton");
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
        return m_boxes.empty() ? QString() : m_boxes.back().text;
    };
    {
        const ScopedMessageBoxAnswerer shown(nullptr);
        test::WhenShown<QMessageBox>([](QMessageBox& box) {
            test::KeepScreenshot(box.grab().toImage(), u"delete-backed-up-question"_s);
            box.button(QMessageBox::Cancel)->click();
        });
        Click("deleteButton");
        EXPECT_TRUE(test::WaitForWindowJob(*m_window));
    }
    EXPECT_EQ(askToDelete(), deleteQuestion(4));
    // A recording changed on the card since: its backup no longer holds it.
    std::ofstream(card / "MOVIE" / "FILE0003.AVI", std::ios::binary | std::ios::app) << 'x';
    EXPECT_EQ(askToDelete(), deleteQuestion(3));
    EXPECT_EQ(Listed().size(), 5u);

    // Accepted, the offer deletes what verified, keeps the locked recording,
    // and keeps one changed while the offer was on the screen.
    const fs::path second = test::FreshFolder("verified-second");
    {
        const ScopedMessageBoxAnswerer shown(nullptr);
        test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            test::KeepScreenshot(box.grab().toImage(), u"delete-offer"_s);
            std::ofstream(card / "FILE0004.AVI", std::ios::binary | std::ios::app) << 'x';
            box.button(QMessageBox::Ok)->click();
            test::WhenShown<QMessageBox>([](QMessageBox& kept) {
                test::KeepScreenshot(kept.grab().toImage(), u"kept-without-backup"_s);
                kept.button(QMessageBox::Ok)->click();
            });
        });
        SaveInto(second);
    }
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"MOVIE/EVGS0002.AVI", "FILE0004.AVI", "FILE0005.AVI"}));
    for (const char* copied : {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI"}) {
        EXPECT_TRUE(fs::exists(second / copied)) << copied;
    }
    EXPECT_TRUE(fs::exists(card / "MOVIE" / "EVGS0002.AVI"));
    EXPECT_TRUE(fs::exists(card / "FILE0004.AVI"));
}

// The top bar's menu writes the current recording's run as one video, or a
// clip of it around the time playing, and says where; the viewer reads
// either as one recording. Nothing is written over.
TEST_F(FileCommandsTest, JoinRunAndSaveClipWriteTheRunAsOneVideo) {
    const fs::path card = MakeCard("video-card");
    OpenCard(card);
    const fs::path out = test::FreshFolder("video-out");
    const auto lengthMs = [](const fs::path& recording) {
        RecordingInfo info;
        return AviRecordingReader().ReadRecording(recording, &info) == 0
                   ? static_cast<double>(info.lengthMs)
                   : -1.0;
    };
    const auto saved = [&](const fs::path& path) {
        return FormatUiString(StringId::VideoSaved, {}, QString::fromStdString(path.string()));
    };

    // A name without extension becomes an AVI file.
    m_folder = QUrl::fromLocalFile(QString::fromStdString((out / "run").string()));
    ChooseFromTopBarMenu(StringId::JoinRunItem);
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    const fs::path run = out / "run.AVI";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, saved(run));
    double runMs = 0;
    for (int index = 0; index < 4; ++index) {
        runMs += m_window->Catalog().Files()[index].info.lengthMs;
    }
    EXPECT_NEAR(lengthMs(run), runMs, 4);

    // Ten seconds before and thirty after the start of the second recording:
    // forty seconds of the run, on whole frames.
    test::DoubleClickRow(Child<QTreeView>("recordingList"), 1);
    ASSERT_TRUE(test::WaitUntilPlayingPast(m_window->Playback(), 0, 15000));
    bool asked = false;
    test::WhenShown<SpanDialog>([&](SpanDialog& dialog) {
        auto* before = dialog.findChild<QSpinBox*>(u"secondsBefore"_s);
        auto* after = dialog.findChild<QSpinBox*>(u"secondsAfter"_s);
        EXPECT_EQ(before->value(), 60);
        EXPECT_EQ(after->value(), 30);
        before->setValue(10);
        test::KeepScreenshot(dialog.grab().toImage(), u"save-clip"_s);
        asked = true;
        dialog.accept();
    });
    m_boxes.clear();
    m_folder = QUrl::fromLocalFile(QString::fromStdString((out / "clip.AVI").string()));
    ChooseFromTopBarMenu(StringId::SaveClipItem);
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    EXPECT_TRUE(asked);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, saved(out / "clip.AVI"));
    EXPECT_NEAR(lengthMs(out / "clip.AVI"), 40000, 1000);

    // An existing file stays as it was, and the message says why.
    const auto before = ReadBytes(run);
    m_boxes.clear();
    m_folder = QUrl::fromLocalFile(QString::fromStdString(run.string()));
    ChooseFromTopBarMenu(StringId::JoinRunItem);
    ASSERT_TRUE(test::WaitForWindowJob(*m_window));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].icon, MessageBoxIcon::Exclamation);
    EXPECT_TRUE(m_boxes[0].text.startsWith(
        FormatUiString(StringId::VideoFailed, {}, QString::fromStdString(run.string()))));
    EXPECT_EQ(ReadBytes(run), before);
}

TEST_F(FileCommandsTest, DeleteKeepsLockedRecordingsAndTheCurrentOneAndUnlockLetsThemGo) {
    const fs::path card = MakeCard("delete-card");
    OpenCard(card);
    auto& runs = Child<QTreeView>("runList");
    test::DoubleClickRow(runs, 1);
    ASSERT_EQ(CurrentName(), "FILE0005.AVI");
    TickRun(0);

    m_answers = {MessageBoxAnswer::Cancel};
    Click("deleteButton");
    EXPECT_EQ(Listed().size(), 5u) << "declined";
    Click("deleteButton");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"MOVIE/EVGS0002.AVI", "FILE0005.AVI"}));
    EXPECT_TRUE(fs::exists(card / "MOVIE" / "EVGS0002.AVI"));
    EXPECT_FALSE(fs::exists(card / "FILE0001.AVI"));
    EXPECT_EQ(CurrentName(), "FILE0005.AVI") << "the same recording stays current";
    EXPECT_EQ(test::RowCount(runs), 2);

    // LOCK does not stop playback.
    OpenCard(card);
    TickRun(0);
    m_boxes.clear();
    Click("unlockButton");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Writable(card / "MOVIE" / "EVGS0002.AVI"));
    EXPECT_TRUE(m_window->Playback().Player().IsPlaying());
    TickRun(0);
    Click("deleteButton");
    EXPECT_EQ(Listed(), std::vector<std::string>{"FILE0005.AVI"});
    EXPECT_EQ(CurrentName(), "") << "the recording that played was deleted";

    // Full screen, in and out, never starts the deleted recording's medium.
    for (const bool fullScreen : {true, false}) {
        QTest::mouseDClick(&Child("videoSurface"), Qt::LeftButton);
        EXPECT_EQ(m_window->IsFullScreen(), fullScreen);
        EXPECT_FALSE(m_window->Playback().Player().IsPlaying());
    }
}

TEST_F(FileCommandsTest, KmlGoesIntoGpsLogUnderTheDocumentsFolder) {
    const fs::path home = UseFreshHome("kml-home");
    const fs::path card = MakeCard("kml-card");
    OpenCard(card);
    auto& runs = Child<QTreeView>("runList");
    test::DoubleClickRow(runs, 1);

    Click("kmlButton");
    const fs::path written = home / "Documents" / "GPSLOG" / "FILE0005_2012_05_01_11-00-00.KML";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadUiString(StringId::KmlSaved)
                                   .replace(u"%s"_s, QString::fromStdString(written.string())));
    QFile file(QString::fromStdString(written.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader kml(&file);
    int coordinates = 0;
    while (!kml.atEnd()) {
        kml.readNext();
        coordinates += kml.isStartElement() && kml.name() == u"coordinates"_s ? 1 : 0;
    }
    EXPECT_FALSE(kml.hasError()) << kml.errorString().toStdString();
    EXPECT_EQ(coordinates, 1);

    // No documents folder to be found: a failure, not a file somewhere else.
    ::unsetenv("HOME");
    m_boxes.clear();
    Click("kmlButton");
    RestoreHome();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith(LoadUiString(StringId::KmlFailed).left(10)));
    EXPECT_FALSE(fs::exists("FILE0005_2012_05_01_11-00-00.KML"));
}

// Tracks, segments and points of a GPX file; -1 tracks when it does not parse.
struct GpxCounts {
    int tracks = -1;
    int segments = 0;
    int points = 0;

    bool operator==(const GpxCounts&) const = default;
};

GpxCounts CountGpx(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QXmlStreamReader gpx(&file);
    GpxCounts counts{0, 0, 0};
    while (!gpx.atEnd()) {
        gpx.readNext();
        if (gpx.isStartElement()) {
            counts.tracks += gpx.name() == u"trk"_s ? 1 : 0;
            counts.segments += gpx.name() == u"trkseg"_s ? 1 : 0;
            counts.points += gpx.name() == u"trkpt"_s ? 1 : 0;
        }
    }
    return gpx.hasError() ? GpxCounts{} : counts;
}

TEST_F(FileCommandsTest, TheTopBarsMenuExportsTheCurrentRunAsGpxBesideTheKml) {
    const fs::path home = UseFreshHome("gpx-home");
    const fs::path card = MakeCard("gpx-card");
    OpenCard(card);
    const fs::path gpsLog = home / "Documents" / "GPSLOG";
    const auto savedMessage = [](const fs::path& written) {
        return LoadUiString(StringId::KmlSaved)
            .replace(u"%s"_s, QString::fromStdString(written.string()));
    };

    // Run 0: four recordings, none with GPS data.
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    const fs::path firstRun = gpsLog / "FILE0001_2012_05_01_10-00-00.GPX";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, savedMessage(firstRun));
    EXPECT_EQ(m_boxes[0].caption, LoadUiString(StringId::KmlCaption));
    EXPECT_EQ(CountGpx(firstRun), (GpxCounts{1, 4, 0}));

    // Run 1: the drive, ten seconds of fixes.
    auto& runs = Child<QTreeView>("runList");
    test::DoubleClickRow(runs, 1);
    ASSERT_EQ(CurrentName(), "FILE0005.AVI");
    m_boxes.clear();
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    const fs::path secondRun = gpsLog / "FILE0005_2012_05_01_11-00-00.GPX";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, savedMessage(secondRun));
    EXPECT_EQ(CountGpx(secondRun), (GpxCounts{1, 1, 10}));
    EXPECT_NE(ReadBytes(secondRun).find("<name>G1</name>"), std::string::npos);
    // Exported again, the file is replaced as a whole.
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    EXPECT_EQ(CountGpx(secondRun), (GpxCounts{1, 1, 10}));
    EXPECT_EQ(std::distance(fs::directory_iterator(gpsLog), fs::directory_iterator()), 2);

    // A documents folder that cannot hold GPSLOG (a file stands in its
    // place), then none at all: a failure each time, and no file anywhere.
    const fs::path otherHome = test::FreshFolder("gpx-file-home");
    std::ofstream(otherHome / "Documents") << "not a folder";
    ::setenv("HOME", otherHome.c_str(), 1);
    m_boxes.clear();
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    ::unsetenv("HOME");
    ChooseFromTopBarMenu(StringId::GpxExportItem);
    RestoreHome();
    ASSERT_EQ(m_boxes.size(), 2u);
    const QString failed = LoadUiString(StringId::KmlFailed);
    EXPECT_EQ(m_boxes[0].text,
              QString(failed).replace(u"%s"_s,
                                      QString::fromStdString((otherHome / "Documents" / "GPSLOG" /
                                                              "FILE0005_2012_05_01_11-00-00.GPX")
                                                                 .string())));
    EXPECT_EQ(m_boxes[1].text,
              QString(failed).replace(u"%s"_s, u"FILE0005_2012_05_01_11-00-00.GPX"_s));
    EXPECT_EQ(ReadBytes(otherHome / "Documents"), "not a folder");
    EXPECT_FALSE(fs::exists("FILE0005_2012_05_01_11-00-00.GPX"));
}

}  // namespace
}  // namespace tavrel
