/*
 * Checks that ShowUiMessageBox looks up its text and caption by string id in the chosen language
 * and fills in the argument. It hands the request, with its buttons and icon, to the installed
 * answerer and returns that answer.
 */
#include "uimessagebox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QString>

#include "appsettings.h"
#include "languagetable.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/settingsfolder.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

TEST(UiMessageBoxTest, TextsComeFromStringIdsWithTheArgumentFilledIn) {
    // In Japanese, chosen in settings of this test's own.
    test::KeepSettingsIn(test::FreshFolder("japanese"));
    ASSERT_TRUE(AppSettings::Instance().SetLanguage(FindLanguageIndex(u"JPN")));
    struct Case {
        StringId textId;
        StringId captionId;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        QString argument;
        MessageBoxAnswer answer;
        QString text;
        QString caption;
    };
    // The third case passes a null argument for a text with nothing to fill in, and expects it
    // unchanged.
    const Case cases[] = {
        {StringId::KmlSaved, StringId::KmlCaption, MessageBoxButtons::Ok, MessageBoxIcon::None,
         u"/home/運転/GPSLOG/a.kml"_s, MessageBoxAnswer::Ok,
         u"KMLファイル:/home/運転/GPSLOG/a.kmlを保存できました。"_s, u"KMLの保存"_s},
        // A "%s" in the file name is part of the name.
        {StringId::OverwriteQuestion, StringId::OverwriteCaption, MessageBoxButtons::OkCancel,
         MessageBoxIcon::None, u"100%s.AVI"_s, MessageBoxAnswer::Cancel,
         u"ファイル、\"100%s.AVI\"はすでに存在します。このファイルを上書きしますか?"_s,
         u"ファイルの上書きを確認してください。"_s},
        {StringId::FolderMissing, StringId::WarningCaption, MessageBoxButtons::Ok,
         MessageBoxIcon::Exclamation, QString(), MessageBoxAnswer::Ok,
         u"フォルダが存在しません。"_s, u"警告"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Number(c.textId));
        MessageBoxRequest shown;
        // A new answerer for each pass of the loop records the request instead of showing a box,
        // and returns that case's answer. This lets both the returned answer and the built texts
        // be checked.
        ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& request) {
            shown = request;
            return c.answer;
        });
        // The answers differ between cases (Ok, Cancel), so the returned value proves it came from
        // the answerer and not from a default.
        EXPECT_EQ(ShowUiMessageBox(nullptr, c.textId, c.captionId, c.buttons, c.icon, c.argument),
                  c.answer);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.icon, c.icon);
    }
}

}  // namespace
}  // namespace tavrel
