/*
 * Drives the settings dialog through its buttons, combo boxes and keys, and checks what it shows,
 * what it writes to the settings file and which signals it emits. The fixture points the
 * AppSettings singleton at a fresh folder once per suite. Before each dialog opens, the case
 * rewrites or removes the settings file and has the singleton re-read its language. Open connects
 * both apply signals to one shared list, so cases can compare the exact order of map and language
 * announcements. Texts are checked against the strings loaded for a given language id.
 */
#include "settingsdialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include "appsettings.h"
#include "languagetable.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/settingsfolder.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

// The id LanguageId() is expected to report after Japanese is stored or applied; compared with
// kEnglishLangId.
constexpr LangId kJapanese = 0x0411;
// Japanese is the first entry of the language combo, ahead of English, as the first test checks.
constexpr int kJapaneseIndex = 0;

// Reads the whole file byte for byte; a missing file leaves the stream failed, so the result is
// empty, which is how FileText reports no file.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A string the module lacks for that language comes back as an empty QString, not as a failure.
QString TextIn(LangId language, StringId id) {
    return LoadStringForLanguage(Number(id), language, ProgramModule()).value_or(QString());
}

// What the dialog announced, in order: "map" or "language" with the value.
using Announcements = std::vector<std::pair<std::string, int>>;

// Every case works on the one settings file at m_file, so each case sets it up again with
// StartWith before it opens a dialog.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The program's one AppSettings stays in the working directory of its
    // first use: a folder of this process's own.
    static void SetUpTestSuite() { test::KeepSettingsIn(test::FreshFolder("settingsdialog")); }

    // Each test begins with no settings file at all.
    void SetUp() override { StartWith(std::string()); }

    // The settings file as the dialog finds it; empty for no file.
    void StartWith(const std::string& text) {
        // Removing first makes an empty text mean no file, not an empty file.
        std::filesystem::remove(m_file);
        if (!text.empty()) {
            std::ofstream(m_file, std::ios::binary) << text;
        }
        // Only the language is re-read here; a test that needs the stored map type must call
        // ReadMapType itself.
        AppSettings::Instance().ReadLanguage();
    }

    // Compared with the exact bytes written, so key order and line endings matter.
    std::string FileText() const { return ReadText(m_file); }

    // A dialog shown as the main window shows it, its announcements noted.
    std::unique_ptr<SettingsDialog> Open() {
        // Owned by the caller, so the dialog and its connections end when the returned pointer
        // goes out of scope.
        auto dialog = std::make_unique<SettingsDialog>();
        // Using the dialog as context ties each connection's life to the dialog that m_announced
        // listens to.
        QObject::connect(dialog.get(), &SettingsDialog::mapTypeApplied, dialog.get(),
                         [this](int mapType) { m_announced.emplace_back("map", mapType); });
        QObject::connect(dialog.get(), &SettingsDialog::languageApplied, dialog.get(),
                         [this](int index) { m_announced.emplace_back("language", index); });
        // Shown so that clicks reach the buttons and isVisible reports whether OK or Cancel closed
        // it.
        dialog->show();
        return dialog;
    }

    template <typename Widget>
    static Widget& Find(const SettingsDialog& dialog, const char* name) {
        // Finds controls by object name, so renaming a control in the dialog breaks these tests.
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            // Throwing rather than returning null makes GoogleTest report the missing control as a
            // failed test.
            throw std::logic_error(std::string("no control named ") + name);
        }
        return *widget;
    }
    static void Click(const SettingsDialog& dialog, const char* button) {
        QTest::mouseClick(&Find<QPushButton>(dialog, button), Qt::LeftButton);
    }

    // Every text of the dialog, in the order TextsIn names them.
    static QStringList DialogTexts(const SettingsDialog& dialog) {
        // The group boxes are taken in findChildren order, which must be map first, then language,
        // to match TextsIn.
        const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
        QStringList texts = {dialog.windowTitle(), Find<QPushButton>(dialog, "okButton").text(),
                             Find<QPushButton>(dialog, "cancelButton").text(),
                             Find<QPushButton>(dialog, "mapApplyButton").text(),
                             Find<QPushButton>(dialog, "languageApplyButton").text()};
        for (const QGroupBox* group : groups) {
            texts.append(group->title());
        }
        return texts;
    }
    // Apply appears twice because the map and language apply buttons share one string.
    static QStringList TextsIn(LangId language) {
        return {TextIn(language, StringId::ConfigCaption), TextIn(language, StringId::Ok),
                TextIn(language, StringId::Cancel),        TextIn(language, StringId::Apply),
                TextIn(language, StringId::Apply),         TextIn(language, StringId::SelectMap),
                TextIn(language, StringId::SelectLanguage)};
    }

    // Initialized when each fixture is built, after SetUpTestSuite has moved the settings folder.
    const std::filesystem::path m_file = AppSettings::Instance().IniPath().toStdString();
    Announcements m_announced;
};

TEST_F(SettingsDialogTest, OkWritesBothSettingsAndAnnouncesMapThenLanguage) {
    struct Case {
        const char* stored;
        int shownLanguage;
        const char* written;
    };
    // Each case lists the stored file, the language index the combo shows, and the file after OK.
    // The third case shows an unknown code falling back to English and the stored key order being
    // kept.
    const Case cases[] = {
        // A fresh start is in English.
        {"", kEnglishLanguageIndex, "[UI]\nMAP=0\nLANGID=ENG\n"},
        // The one map page is selected whatever type is stored, and OK stores its type.
        {"[UI]\nMAP=1\nLANGID=JPN\n", kJapaneseIndex, "[UI]\nMAP=0\nLANGID=JPN\n"},
        {"[UI]\nLANGID=XYZ\nMAP=5\n", kEnglishLanguageIndex, "[UI]\nLANGID=ENG\nMAP=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StartWith(c.stored);
        m_announced.clear();
        const auto dialog = Open();
        auto& languages = Find<QComboBox>(*dialog, "languageCombo");
        auto& maps = Find<QComboBox>(*dialog, "mapCombo");
        ASSERT_EQ(languages.count(), 2);
        EXPECT_EQ(languages.itemText(0), u"日本語"_s);
        EXPECT_EQ(languages.itemText(1), u"English"_s);
        EXPECT_EQ(languages.currentIndex(), c.shownLanguage);
        ASSERT_EQ(maps.count(), 1);
        EXPECT_EQ(maps.currentIndex(), 0);
        EXPECT_EQ(maps.currentText(), u"Google Map"_s);

        // OK must both close the dialog and store the map type and the shown language, emitting
        // map before language.
        Click(*dialog, "okButton");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->MapChoice(), 0);
        EXPECT_EQ(AppSettings::Instance().MapType(), 0);
        EXPECT_EQ(FileText(), c.written);
        EXPECT_EQ(m_announced, (Announcements{{"map", 0}, {"language", c.shownLanguage}}));
    }
}

TEST_F(SettingsDialogTest, LanguageApplyShowsTheDialogInThatLanguageAndCancelKeepsIt) {
    struct Case {
        const char* stored;
        LangId before;
        int chosen;
        LangId after;
        const char* written;
    };
    const Case cases[] = {
        {"[UI]\nLANGID=JPN\n", kJapanese, kEnglishLanguageIndex, kEnglishLangId,
         "[UI]\nLANGID=ENG\n"},
        {"", kEnglishLangId, kJapaneseIndex, kJapanese, "[UI]\nLANGID=JPN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StartWith(c.stored);
        m_announced.clear();
        const auto dialog = Open();
        EXPECT_EQ(DialogTexts(*dialog), TextsIn(c.before));

        auto& languages = Find<QComboBox>(*dialog, "languageCombo");
        // With only two entries one key press moves to the other one: from English at 1, Up
        // reaches Japanese at 0.
        QTest::keyClick(&languages,
                        c.chosen > languages.currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(languages.currentIndex(), c.chosen);
        // Choosing alone stores nothing.
        EXPECT_EQ(FileText(), c.stored);

        // Applying the language stores it at once and retranslates the open dialog, as the next
        // checks show.
        Click(*dialog, "languageApplyButton");
        EXPECT_EQ(FileText(), c.written);
        EXPECT_EQ(AppSettings::Instance().LanguageIndex(), c.chosen);
        EXPECT_EQ(AppSettings::Instance().LanguageId(), c.after);
        EXPECT_EQ(DialogTexts(*dialog), TextsIn(c.after));
        // The screenshot is named after the language now shown.
        test::KeepScreenshot(dialog->grab().toImage(),
                             c.after == kJapanese ? u"settings-japanese"_s : u"settings-english"_s);
        EXPECT_EQ(m_announced, (Announcements{{"language", c.chosen}}));

        // Cancel after an apply keeps what was applied and emits nothing more.
        Click(*dialog, "cancelButton");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(FileText(), c.written);
        EXPECT_EQ(m_announced, (Announcements{{"language", c.chosen}}));
    }
}

TEST_F(SettingsDialogTest, MapApplyStoresTypeZeroAtOnce) {
    // The stored type 1 is read into the singleton so that applying visibly changes it to 0.
    StartWith("[UI]\nMAP=1\n");
    AppSettings::Instance().ReadMapType();
    const auto dialog = Open();
    Click(*dialog, "mapApplyButton");
    EXPECT_EQ(FileText(), "[UI]\nMAP=0\n");
    EXPECT_EQ(AppSettings::Instance().MapType(), 0);
    EXPECT_EQ(dialog->MapChoice(), 0);
    EXPECT_EQ(m_announced, (Announcements{{"map", 0}}));
    // Applying the map leaves the dialog open, unlike OK.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, CancelOrEscapeWithoutApplyWritesNothing) {
    const std::string stored = "[UI]\nMAP=1\nLANGID=JPN\n";
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        StartWith(stored);
        m_announced.clear();
        const auto dialog = Open();
        // Set in code rather than by key, to show that an unapplied choice is dropped.
        Find<QComboBox>(*dialog, "languageCombo").setCurrentIndex(kEnglishLanguageIndex);
        if (escape) {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        } else {
            Click(*dialog, "cancelButton");
        }
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(FileText(), stored);
        EXPECT_EQ(AppSettings::Instance().LanguageId(), kJapanese);
        EXPECT_TRUE(m_announced.empty());
    }
}

// The language list accepts typed text; only an entry's exact text chooses it.
TEST_F(SettingsDialogTest, TypedLanguageTextThatNamesNoEntryStoresNothing) {
    struct Case {
        QString typed;
        int position;
        LangId language;
        std::string code;
    };
    // Matching is exact and case sensitive: "english" and an empty text leave JPN stored and are
    // announced as position -1.
    const Case cases[] = {
        {u"Deutsch"_s, -1, kJapanese, "JPN"},
        {u"english"_s, -1, kJapanese, "JPN"},
        {QString(), -1, kJapanese, "JPN"},
        {u"English"_s, kEnglishLanguageIndex, kEnglishLangId, "ENG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        StartWith("[UI]\nLANGID=JPN\n");
        m_announced.clear();
        const auto dialog = Open();
        auto& languages = Find<QComboBox>(*dialog, "languageCombo");
        // Cleared first because the line edit starts with the current entry's text.
        languages.lineEdit()->clear();
        QTest::keyClicks(languages.lineEdit(), c.typed);
        ASSERT_EQ(languages.currentText(), c.typed);

        Click(*dialog, "languageApplyButton");
        EXPECT_EQ(FileText(), "[UI]\nLANGID=" + c.code + "\n");
        EXPECT_EQ(AppSettings::Instance().LanguageId(), c.language);
        EXPECT_EQ(DialogTexts(*dialog), TextsIn(c.language));

        Click(*dialog, "okButton");
        // OK appends the map key after the applied language and announces the language a second
        // time.
        EXPECT_EQ(FileText(), "[UI]\nLANGID=" + c.code + "\nMAP=0\n");
        EXPECT_EQ(m_announced,
                  (Announcements{{"language", c.position}, {"map", 0}, {"language", c.position}}));
    }
}

// The layout follows the dialog's font: every text fits its control, in
// either language and in a large desktop font, and the controls lie inside
// the dialog.
TEST_F(SettingsDialogTest, TextsFitTheirControlsInEitherLanguageAndFontSize) {
    // Kept so that the application font can be put back for later tests.
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSizeF(desktop.pointSizeF() * 2);
    for (const QFont& font : {desktop, large}) {
        // Set before Open so that each new dialog takes this font.
        QApplication::setFont(font);
        for (const char* stored : {"[UI]\nLANGID=JPN\n", "[UI]\nLANGID=ENG\n"}) {
            SCOPED_TRACE(std::string(stored) + " in " + font.toString().toStdString());
            StartWith(stored);
            const auto dialog = Open();
            const QFontMetrics metrics(dialog->font());
            for (const char* name :
                 {"okButton", "cancelButton", "mapApplyButton", "languageApplyButton"}) {
                const auto& button = Find<QPushButton>(*dialog, name);
                // The text must be strictly narrower than its button, so a button exactly as wide
                // as its text fails.
                EXPECT_LT(metrics.horizontalAdvance(button.text()), button.width()) << name;
                EXPECT_GE(button.height(), metrics.height()) << name;
            }
            for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
                EXPECT_LT(metrics.horizontalAdvance(group->title()), group->width());
            }
            for (const QWidget* control :
                 dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_TRUE(dialog->rect().contains(control->geometry()))
                    << control->objectName().toStdString();
            }
        }
    }
    QApplication::setFont(desktop);
}

}  // namespace
}  // namespace tavrel
