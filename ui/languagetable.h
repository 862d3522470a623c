#pragma once

#include <array>

#include <QString>
#include <QStringView>

#include "stringids.h"
#include "stringmodule.h"

namespace tavrel {

struct LanguageEntry {
    QStringView code;  // as stored in [UI] LANGID
    QStringView displayName;
    quint16 primaryLanguage;
    quint16 subLanguage;
};

// The interface languages with a row of their own. Japanese is the only one.
inline constexpr std::array<LanguageEntry, 1> kLanguageTable = {{
    {u"JPN", u"日本語", 0x11, 0x01},
}};

// English is offered after the table's rows. No row holds its code, which is
// what makes it English: a stored code the table does not know reads as
// English, and LoadUiString then finds the string tables' English texts.
inline constexpr int kEnglishLanguageIndex = static_cast<int>(kLanguageTable.size());

// Exact, case-sensitive match; -1 when no row has the code ("ENG" included).
int FindLanguageIndex(QStringView code);

// These take an index inside the table, or kEnglishLanguageIndex.
QString LanguageCode(int index);
QString LanguageDisplayName(int index);
LangId LanguageIdOf(int index);

// The text of a string id in the current interface language, else in
// Japanese; empty when neither has it.
QString LoadUiString(StringId id);

}  // namespace tavrel
