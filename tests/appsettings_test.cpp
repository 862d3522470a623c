/*
 * Tests AppSettings against real files: which Orlin.ini it picks, what it reads by default, how it
 * writes without disturbing the rest of the file, and how FitWindowRect places a stored window on
 * a screen. The fixture gives each test fresh working and configuration folders, makes the working
 * folder current for the test and points XDG_CONFIG_HOME at the configuration folder. Its members
 * are initialised in declaration order before SetUp runs, so the previous directory is captured
 * before it changes, and every AppSettings in a test sees the variable already set.
 */
#include "appsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <QString>

#include "languagetable.h"
#include "qtsupport/qtprinters.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

constexpr QSize kFullHd(1920, 1040);

std::string ReadText(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Makes missing parent folders first, so a test can write into a configuration folder nothing
    // has created yet.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

QString ToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Sets an environment variable, or unsets it for nullopt, and restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // The old value is taken before Set overwrites it; a variable that was unset stays nullopt
        // and is unset again on destruction.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }
    // Not copyable, so each value is restored exactly once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    // Only the pointer is kept, so the name must outlive the object, as the string literals passed
    // here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Each test works in a working directory of its own, as the program does in
// the folder it is started from, and has a configuration folder of its own
// beside it.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::current_path(m_folder); }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    static std::string TestName() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // Declared first, so it is read before SetUp changes the working directory.
    const std::filesystem::path m_previous = std::filesystem::current_path();
    const std::filesystem::path m_folder = test::FreshFolder(TestName());
    const std::filesystem::path m_config = test::FreshFolder(TestName() + "-config");
    // Set for every test; a case that needs another value overrides it with its own
    // ScopedVariable.
    const ScopedVariable m_configHome{"XDG_CONFIG_HOME", m_config.string()};
    // Where the settings go when the working directory holds none.
    const std::filesystem::path m_file = m_config / "tavrel" / "Orlin.ini";
    const std::filesystem::path m_workingFile = m_folder / "Orlin.ini";
};

TEST_F(AppSettingsTest, WithoutAFileEverySettingHasItsDefault) {
    AppSettings settings;
    EXPECT_EQ(settings.IniPath(), ToQString(m_file));
    EXPECT_EQ(settings.LanguageIndex(), kEnglishLanguageIndex);
    EXPECT_EQ(settings.LanguageId(), kEnglishLangId);
    EXPECT_EQ(settings.ReadMapType(), 0);
    EXPECT_TRUE(settings.ReadMapShown());
    EXPECT_TRUE(settings.ReadGSensorShown());
    EXPECT_EQ(settings.GetLastFolder(), QString());
    // The default window is 800 by 560, and a smaller screen limits it to its own size.
    EXPECT_EQ(settings.LoadWindowRect(kFullHd), QRect(0, 0, 800, 560));
    EXPECT_EQ(settings.LoadWindowRect(QSize(640, 480)), QRect(0, 0, 640, 480));
    // Reading makes neither the file nor its folder.
    EXPECT_FALSE(std::filesystem::exists(m_file.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(m_workingFile));
}

TEST_F(AppSettingsTest, TheWorkingDirectorysFileIsUsedWhenOneIsThere) {
    // A file in the working directory is taken over the configuration folder, and the write adds
    // MAP after the keys already in [UI].
    WriteText(m_workingFile, "[UI]\nLANGID=JPN\n");
    AppSettings settings;
    EXPECT_EQ(settings.IniPath(), ToQString(m_workingFile));
    EXPECT_EQ(settings.LanguageIndex(), 0);
    EXPECT_TRUE(settings.WriteMapType(1));
    EXPECT_EQ(ReadText(m_workingFile), "[UI]\nLANGID=JPN\nMAP=1\n");
    EXPECT_FALSE(std::filesystem::exists(m_file.parent_path()));
}

// As the desktop starts the program: in the home folder, which holds no
// settings file and must get none.
TEST_F(AppSettingsTest, OtherwiseTheFirstWriteMakesItInTheConfigurationFolder) {
    const std::filesystem::path home = m_folder / "home";
    const std::filesystem::path homeFile = home / ".config" / "tavrel" / "Orlin.ini";
    // A plain file where a folder would go, so that making a folder beneath it fails.
    WriteText(m_folder / "plain", "not a folder");
    struct Case {
        const char* what;
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        // Empty for none: every write fails.
        std::filesystem::path expected;
        bool writable;
    };
    // A relative XDG_CONFIG_HOME falls back to HOME, while a missing or relative HOME leaves an
    // empty path on which every write fails; a folder that cannot be made keeps its path but fails
    // to write.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", m_config.string(), home.string(), m_file, true},
        {"no XDG_CONFIG_HOME", std::nullopt, home.string(), homeFile, true},
        {"an empty one", "", home.string(), homeFile, true},
        {"a relative one, which does not count", "config", home.string(), homeFile, true},
        {"a folder that cannot be made", (m_folder / "plain").string(), home.string(),
         m_folder / "plain" / "tavrel" / "Orlin.ini", false},
        {"no home at all", std::nullopt, std::nullopt, {}, false},
        {"a relative home", std::nullopt, "home", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no configuration files and an empty home folder.
        std::filesystem::remove_all(m_config);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        // Both are restored at the end of each pass, leaving the fixture's value for the next
        // case.
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedVariable homeVariable("HOME", c.home);

        AppSettings settings;
        EXPECT_EQ(settings.IniPath(), ToQString(c.expected));
        EXPECT_EQ(settings.WriteMapType(1), c.writable);
        if (c.writable) {
            EXPECT_EQ(ReadText(c.expected), "[UI]\nMAP=1\n");
            EXPECT_EQ(settings.ReadMapType(), 1);
        }
        // No case may fall back to the working directory or to the home folder itself.
        EXPECT_FALSE(std::filesystem::exists(m_workingFile));
        EXPECT_FALSE(std::filesystem::exists(home / "Orlin.ini"));
    }
}

TEST_F(AppSettingsTest, AFolderNamedLikeTheFileIsNoSettingsFile) {
    // A folder at the working file's path is passed over for the configuration folder.
    std::filesystem::create_directory(m_workingFile);
    AppSettings settings;
    EXPECT_EQ(settings.IniPath(), ToQString(m_file));
    EXPECT_TRUE(settings.WriteMapType(1));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_file));
}

TEST_F(AppSettingsTest, JapaneseCodeSelectsJapaneseAndAnyOtherEnglish) {
    struct Case {
        const char* code;
        int index;
        LangId language;
    };
    // Lower-case jpn, unknown and empty codes all give English.
    const Case cases[] = {
        {"JPN", 0, 0x0411},
        {"ENG", kEnglishLanguageIndex, kEnglishLangId},
        {"jpn", kEnglishLanguageIndex, kEnglishLangId},
        {"XYZ", kEnglishLanguageIndex, kEnglishLangId},
        {"", kEnglishLanguageIndex, kEnglishLangId},
    };
    // One object reading them all, so that no language lingers from the code
    // read before.
    AppSettings reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        WriteText(m_file, std::string("[UI]\nLANGID=") + c.code + "\n");
        AppSettings settings;
        EXPECT_EQ(settings.LanguageIndex(), c.index);
        EXPECT_EQ(settings.ReadLanguage(), c.language);
        EXPECT_EQ(reader.ReadLanguage(), c.language);
        EXPECT_EQ(reader.LanguageIndex(), c.index);
    }
}

TEST_F(AppSettingsTest, MapTypeIsClampedToZeroOrOne) {
    // Values above 1 become 1 and values below 0 become 0.
    const std::pair<const char*, int> cases[] = {{"5", 1}, {"-3", 0}, {"1", 1}, {"0", 0}};
    AppSettings settings;
    // The same object rereads the file on each ReadMapType, and MapType then reports what was
    // read.
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        WriteText(m_file, std::string("[UI]\nMAP=") + stored + "\n");
        EXPECT_EQ(settings.ReadMapType(), expected);
        EXPECT_EQ(settings.MapType(), expected);
    }
}

TEST(FitWindowRectTest, StoredRectangleIsMadeLargeEnoughAndMovedOntoTheScreen) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int left, top, right, bottom;
        QSize screen;
        QRect expected;
    };
    // Each input is four edges, each result a position and size. The second case is raised to 800
    // by 560, then moved to 850 − 800 = 50 and 600 − 560 = 40; the third is 800 wide and moves to
    // 1920 − 800 = 1120; in the last the width does not fit an int, yet the whole screen results.
    const Case cases[] = {
        {"too small: raised to 800 x 560", 100, 100, 300, 200, kFullHd, {100, 100, 800, 560}},
        {"raised, then moved left and up to fit",
         100,
         100,
         300,
         200,
         {850, 600},
         {50, 40, 800, 560}},
        {"beyond the right edge", 5000, 0, 5800, 560, kFullHd, {1120, 0, 800, 560}},
        {"left of the screen", -50, 0, 750, 560, kFullHd, {0, 0, 800, 560}},
        {"larger than the screen", 10, 20, 2500, 1500, kFullHd, {0, 0, 1920, 1040}},
        {"the minimum gives way to a small screen", 0, 0, 800, 560, {640, 480}, {0, 0, 640, 480}},
        {"closed while minimised", -32000, -32000, -31840, -31972, kFullHd, {0, 0, 800, 560}},
        {"right of left", 300, 200, 100, 100, kFullHd, {300, 200, 800, 560}},
        {"edges an int apart", kMin, kMin, kMax, kMax, kFullHd, {0, 0, 1920, 1040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitWindowRect(c.left, c.top, c.right, c.bottom, c.screen), c.expected);
    }
}

TEST_F(AppSettingsTest, WindowRectIsReadFromWinposAndFitted) {
    AppSettings settings;
    settings.SaveWindowRect(QRect(5000, 300, 800, 600));
    // Left 5000 moves to 1920 − 800 = 1120; the top and the size fit as stored.
    EXPECT_EQ(settings.LoadWindowRect(kFullHd), QRect(1120, 300, 800, 600));
    // No application, so no screen to measure: the smallest window.
    EXPECT_EQ(settings.LoadWindowRect(), QRect(0, 0, 800, 560));
}

TEST_F(AppSettingsTest, LastFolderIsKeptOnlyWhileItExists) {
    AppSettings settings;
    // A non-ASCII name checks that the path comes back from the file unchanged.
    const std::filesystem::path drive = m_folder / "運転記録";
    std::filesystem::create_directory(drive);
    QString chosen = ToQString(drive);
    // SetLastFolder takes the string by reference and leaves it as it is while the folder exists.
    EXPECT_TRUE(settings.SetLastFolder(chosen));
    EXPECT_EQ(chosen, ToQString(drive));
    EXPECT_EQ(settings.GetLastFolder(), ToQString(drive));
    EXPECT_EQ(ReadText(m_file), "[UI]\nFolder=" + drive.string() + "\n");

    std::filesystem::remove(drive);
    // Once its folder is gone, the stored path reads as empty.
    EXPECT_EQ(settings.GetLastFolder(), QString());

    QString vanished = ToQString(drive);
    // A missing folder still succeeds, but clears the caller's string and stores an empty Folder.
    EXPECT_TRUE(settings.SetLastFolder(vanished));
    EXPECT_EQ(vanished, QString());
    EXPECT_EQ(ReadText(m_file), "[UI]\nFolder=\n");
}

TEST_F(AppSettingsTest, SetLanguageTakesATableRowOrEnglishAndChangesNothingElse) {
    AppSettings settings;
    for (const int index : {-1, kEnglishLanguageIndex + 1}) {
        EXPECT_FALSE(settings.SetLanguage(index));
    }
    // Rejected indices leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_EQ(settings.LanguageIndex(), kEnglishLanguageIndex);

    WriteText(m_file, "[UI]\nLANGID=ENG\n");
    EXPECT_FALSE(settings.SetLanguage(-1));
    EXPECT_EQ(ReadText(m_file), "[UI]\nLANGID=ENG\n");

    EXPECT_TRUE(settings.SetLanguage(0));
    EXPECT_EQ(ReadText(m_file), "[UI]\nLANGID=JPN\n");
    EXPECT_EQ(settings.LanguageId(), 0x0411);

    // A rejected change keeps the language set before it.
    EXPECT_FALSE(settings.SetLanguage(kEnglishLanguageIndex + 1));
    EXPECT_EQ(settings.LanguageIndex(), 0);
    EXPECT_TRUE(settings.SetLanguage(kEnglishLanguageIndex));
    EXPECT_EQ(ReadText(m_file), "[UI]\nLANGID=ENG\n");
    EXPECT_EQ(settings.LanguageIndex(), kEnglishLanguageIndex);
    EXPECT_EQ(settings.LanguageId(), kEnglishLangId);
}

TEST_F(AppSettingsTest, ASessionKeepsForeignKeysAndTheOrderOfTheFile) {
    std::filesystem::create_directory(m_folder / "card");
    // A comment line, a blank line, foreign sections and foreign keys, with the WINPOS keys out of
    // order.
    WriteText(m_file,
              "; settings of the viewer\n"
              "[WINPOS]\n"
              "RIGHT=1000\n"
              "LEFT=40\n"
              "Monitor=2\n"
              "\n"
              "[Updater]\n"
              "Channel=stable\n"
              "[UI]\n"
              "MAP=0\n"
              "Theme=dark\n");
    AppSettings settings;
    // A read alone writes nothing.
    settings.ReadMapType();
    settings.WriteMapShown(false);
    QString folder = ToQString(m_folder / "card");
    settings.SetLastFolder(folder);
    settings.SetLanguage(0);
    // As the main window stores its rectangle when it closes.
    settings.SaveWindowRect(QRect(10, 20, 820, 580));
    // Existing keys change where they stand; new ones go at the end of their section, before its
    // blank line. RIGHT and BOTTOM are 10 + 820 = 830 and 20 + 580 = 600.
    EXPECT_EQ(ReadText(m_file),
              "; settings of the viewer\n"
              "[WINPOS]\n"
              "RIGHT=830\n"
              "LEFT=10\n"
              "Monitor=2\n"
              "TOP=20\n"
              "BOTTOM=600\n"
              "\n"
              "[Updater]\n"
              "Channel=stable\n"
              "[UI]\n"
              "MAP=0\n"
              "Theme=dark\n"
              "MAP_ENABLE=0\n"
              "Folder=" +
                  (m_folder / "card").string() +
                  "\n"
                  "LANGID=JPN\n");
}

TEST_F(AppSettingsTest, AnUnwritableWorkingDirectoryIsIgnored) {
    WriteText(m_workingFile, "");
    AppSettings settings;
    // The chosen file's folder disappears after construction.
    std::filesystem::remove_all(m_folder);

    // The file chosen stays chosen: its settings do not move elsewhere.
    EXPECT_FALSE(settings.WriteMapShown(false));
    EXPECT_FALSE(settings.SetLanguage(0));
    // The language changes in memory although the write failed.
    EXPECT_EQ(settings.LanguageIndex(), 0);
    QString folder = u"/"_s;
    EXPECT_FALSE(settings.SetLastFolder(folder));
    // Reads from the vanished file give the defaults.
    EXPECT_TRUE(settings.ReadMapShown());
    EXPECT_EQ(settings.GetLastFolder(), QString());
    EXPECT_FALSE(std::filesystem::exists(m_folder));
    EXPECT_FALSE(std::filesystem::exists(m_file));

    // Started in a folder that is gone: the configuration folder, and
    // certainly not a file in the root folder.
    const bool rootFileBefore = std::filesystem::exists("/Orlin.ini");
    AppSettings homeless;
    EXPECT_EQ(homeless.IniPath(), ToQString(m_file));
    EXPECT_TRUE(homeless.WriteMapType(0));
    EXPECT_TRUE(std::filesystem::exists(m_file));
    EXPECT_EQ(std::filesystem::exists("/Orlin.ini"), rootFileBefore);
}

// The only test here that touches the program's one object.
TEST_F(AppSettingsTest, InstanceStaysInTheWorkingDirectoryOfItsFirstCall) {
    WriteText(m_workingFile, "");
    // Instance is first made here, in this test's working directory.
    AppSettings& settings = AppSettings::Instance();
    EXPECT_EQ(&settings, &AppSettings::Instance());
    EXPECT_EQ(settings.IniPath(), ToQString(m_workingFile));
    // Leaving the folder does not move the path the one object chose.
    std::filesystem::current_path(m_previous);
    EXPECT_EQ(AppSettings::Instance().IniPath(), ToQString(m_workingFile));
}

}  // namespace
}  // namespace tavrel
