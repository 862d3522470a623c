/*
 * Maps an index into the language table, or the English index just past its end, to a code, a
 * display name and a language id, and loads interface strings in the stored language with Japanese
 * as the fallback.
 */
#include "languagetable.h"

#include <optional>

#include "appsettings.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

int FindLanguageIndex(QStringView code) {
    for (int index = 0; index < static_cast<int>(kLanguageTable.size()); ++index) {
        if (kLanguageTable[index].code == code) {
            return index;
        }
    }
    return -1;
}

QString LanguageCode(int index) {
    return index == kEnglishLanguageIndex ? u"ENG"_s : kLanguageTable[index].code.toString();
}

QString LanguageDisplayName(int index) {
    return index == kEnglishLanguageIndex ? u"English"_s
                                          : kLanguageTable[index].displayName.toString();
}

LangId LanguageIdOf(int index) {
    if (index == kEnglishLanguageIndex) {
        return kEnglishLangId;
    }
    const LanguageEntry& entry = kLanguageTable[index];
    // The sub-language goes above the low ten bits: Japanese's 0x01 and 0x11 give 0x0411.
    return static_cast<LangId>(entry.subLanguage << 10 | entry.primaryLanguage);
}

QString LoadUiString(StringId id) {
    const LangId language = AppSettings::Instance().LanguageId();
    std::optional<QString> text = LoadStringForLanguage(Number(id), language, ProgramModule());
    // Found by its code, so without a JPN row there is no second try.
    const int japanese = FindLanguageIndex(u"JPN");
    if (!text && japanese != -1) {
        text = LoadStringForLanguage(Number(id), LanguageIdOf(japanese), ProgramModule());
    }
    return text.value_or(QString());
}

}  // namespace tavrel
