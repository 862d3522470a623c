/*
 * Checks the language table and UI strings: lookup accepts only the exact code JPN, English sits
 * at an index after the table with a code FindLanguageIndex never matches, and LoadUiString
 * follows the language chosen in AppSettings.
 */
#include "languagetable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QString>

#include "appsettings.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/settingsfolder.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

constexpr LangId kJapanese = 0x0411;

TEST(LanguageTableTest, OneJapaneseRowFoundByItsExactCode) {
    EXPECT_EQ(FindLanguageIndex(u"JPN"), 0);
    // Lookup is case-sensitive, does not trim, and gives -1 for the empty code.
    for (const char16_t* code : {u"jpn", u"ENG", u"JPN ", u""}) {
        EXPECT_EQ(FindLanguageIndex(QStringView(code)), -1)
            << QString::fromUtf16(code).toStdString();
    }
    EXPECT_EQ(LanguageCode(0), u"JPN"_s);
    EXPECT_EQ(LanguageDisplayName(0), u"日本語"_s);
    EXPECT_EQ(LanguageIdOf(0), kJapanese);
}

TEST(LanguageTableTest, EnglishFollowsTheTableWithACodeNoRowHolds) {
    EXPECT_EQ(kEnglishLanguageIndex, 1);
    EXPECT_EQ(LanguageCode(kEnglishLanguageIndex), u"ENG"_s);
    // English is reached only through kEnglishLanguageIndex, never by looking up its code.
    EXPECT_EQ(FindLanguageIndex(LanguageCode(kEnglishLanguageIndex)), -1);
    EXPECT_EQ(LanguageDisplayName(kEnglishLanguageIndex), u"English"_s);
    EXPECT_EQ(LanguageIdOf(kEnglishLanguageIndex), kEnglishLangId);
}

TEST(LanguageTableTest, UiStringsFollowTheChosenLanguageOrAreEmpty) {
    // The program's settings, in a folder with an empty settings file: English.
    test::KeepSettingsIn(test::FreshFolder("uistrings"));
    AppSettings& settings = AppSettings::Instance();
    // Between the tables' two ranges of ids.
    constexpr auto kUnusedId = static_cast<StringId>(150);
    EXPECT_EQ(LoadUiString(StringId::SelectMedia), u"Select a media"_s);
    EXPECT_EQ(LoadUiString(StringId::AboutItem), u"&About Tavrel..."_s);
    // An id with no string gives a null QString in either language.
    EXPECT_EQ(LoadUiString(kUnusedId), QString());

    // Switching language changes LoadUiString's result at once and sets the language id to
    // kJapanese.
    ASSERT_TRUE(settings.SetLanguage(FindLanguageIndex(u"JPN")));
    EXPECT_EQ(LoadUiString(StringId::SelectMedia), u"メディアを選択"_s);
    EXPECT_EQ(settings.LanguageId(), kJapanese);
    EXPECT_EQ(LoadUiString(StringId::AboutItem), u"バージョン情報"_s);
    EXPECT_EQ(LoadUiString(kUnusedId), QString());
}

}  // namespace
}  // namespace tavrel
