// The program people start, as a whole, on the X server the test command
// provides: started as the desktop starts it, in a home folder without a
// settings file, it passes its start-up checks, opens its window (at the
// default place), paints it, and closes through the window's own closing,
// which writes the window's place into a new settings file in the
// configuration folder; and it opens the folder it is started with, or the
// folder of the recording it is started with (starting that recording),
// keeping it in the settings file
// of its working directory. The screenshot variable is the program's developer
// aid for looking at the window; here it also closes it. Each run has a home
// of its own, so no run reads or writes the user's settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QImage>
#include <QString>

#include "qtsupport/viewerprocess.h"
#include "testsupport.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::RunViewer;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Viewer, StartsShowsItsWindowAndClosesCleanly) {
    const fs::path home = test::FreshFolder("home");
    const fs::path screenshot = test::FreshFolder("viewer") / "window.png";
    EXPECT_EQ(RunViewer(home, home, screenshot, {}), 0);

    const QImage window(QString::fromStdString(screenshot.string()));
    EXPECT_EQ(window.size(), QSize(800, 560));
    // The top bar's background, right of the title.
    EXPECT_EQ(window.pixelColor(400, 40), QColor(64, 64, 64));

    const std::string settings = ReadText(home / ".config" / "tavrel" / "Orlin.ini");
    for (const char* line : {"[WINPOS]", "LEFT=0", "TOP=0", "RIGHT=800", "BOTTOM=560"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;
    }
    EXPECT_FALSE(fs::exists(home / "Orlin.ini"));
}

// As a file manager or the desktop entry passes them: a folder, or a
// recording, whose folder opens.
TEST(Viewer, OpensTheFolderItIsStartedWith) {
    const fs::path folder = test::FreshFolder("viewer-card");
    const fs::path card = folder / "card";
    test::WriteRecording(card / "FILE0001.AVI",
                         samplegen::BuildRecording(test::ShortRecording(2, {})));
    for (const char* argument : {"card", "card/FILE0001.AVI"}) {
        SCOPED_TRACE(argument);
        // A settings file of an earlier version, in the working directory.
        std::ofstream(folder / "Orlin.ini") << "[UI]\nMAP=1\n";
        const fs::path home = test::FreshFolder("viewer-home");
        EXPECT_EQ(RunViewer(folder, home, folder / "window.png", {QString::fromUtf8(argument)}), 0);
        // OPEN keeps the folder it opened for the next folder dialog.
        const std::string settings = ReadText(folder / "Orlin.ini");
        for (const std::string& line :
             {std::string("MAP=1\n"), "Folder=" + fs::absolute(card).string() + "\n"}) {
            EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;
        }
        EXPECT_FALSE(fs::exists(home / ".config" / "tavrel"));
    }

    // A path that is not there opens nothing and leaves the folder OPEN
    // remembers as it was.
    const std::string remembered = ReadText(folder / "Orlin.ini");
    const fs::path home = test::FreshFolder("viewer-home");
    EXPECT_EQ(RunViewer(folder, home, folder / "window.png", {QStringLiteral("no-such-card")}), 0);
    EXPECT_EQ(ReadText(folder / "Orlin.ini"), remembered);
}

}  // namespace
}  // namespace tavrel
