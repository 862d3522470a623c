/*
 * Loads per-language JSON string tables into blocks of sixteen texts, keyed by language and block
 * number, which is the layout that FindBlock and LoadStringForLanguage share. ProgramModule reads
 * the resource folder once, on first use, and CheckProgramStrings reports its faults.
 * LoadPlatformString picks a table language from the user's locale through LanguageForLocale, then
 * falls back to English for any id that language lacks. FillPlaceholders puts arguments into a
 * loaded text afterwards.
 */
#include "stringmodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "logging.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

StringModule StringModule::FromFolder(const QString& folder) {
    StringModule module;
    // Each fault is logged and kept, and it skips only the file or entry it concerns, so the
    // module still holds whatever else could be read.
    const auto fault = [&module](const QString& error) {
        qCWarning(lcSettings).noquote() << error;
        module.m_errors.append(error);
    };
    const QFileInfoList tables = QDir(folder).entryInfoList({u"*.json"_s}, QDir::Files);
    if (tables.isEmpty()) {
        fault(u"%1: no string tables"_s.arg(folder));
    }
    for (const QFileInfo& table : tables) {
        const QString path = table.filePath();
        // Exactly four digits, so that "409.json" cannot stand in for "0409.json".
        bool isLangId = false;
        // The name is parsed as hex, so "0409" gives 0x0409; a non-hex character or a value above
        // 0xFFFF fails the parse.
        const LangId language = table.completeBaseName().toUShort(&isLangId, 16);
        if (!isLangId || table.completeBaseName().size() != 4) {
            fault(u"%1: not named by a language id in four hex digits"_s.arg(path));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fault(u"%1: %2"_s.arg(path, file.errorString()));
            continue;
        }
        QJsonParseError parsed;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
        if (parsed.error != QJsonParseError::NoError) {
            fault(u"%1: %2 at byte %3"_s.arg(path, parsed.errorString()).arg(parsed.offset));
            continue;
        }
        const QJsonObject root = document.object();
        const QJsonValue locale = root.value(u"locale");
        const QJsonValue strings = root.value(u"strings");
        if (!document.isObject() || !locale.isString() || !strings.isObject()) {
            fault(u"%1: not an object with a \"locale\" text and a \"strings\" object"_s.arg(path));
            continue;
        }
        module.m_locales.emplace(language, QLocale(locale.toString()));
        const QJsonObject texts = strings.toObject();
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            bool isId = false;
            // Keys must be decimal numbers from 0 to 65535; "12a" or "70000" are refused.
            const uint id = text.key().toUShort(&isId);
            if (!isId) {
                fault(u"%1: \"%2\" is no string id from 0 to 65535"_s.arg(path, text.key()));
            } else if (!text.value().isString()) {
                fault(u"%1: the entry of id %2 is not a text"_s.arg(path).arg(id));
            } else {
                // Id 130, for example, goes to block 130 / 16 + 1 = 9 as entry 130 % 16 = 2; block
                // 9 holds ids 128 to 143.
                module.m_blocks[{language, id / 16 + 1}][id % 16] = text.value().toString();
            }
        }
    }
    return module;
}

const StringModule::Block* StringModule::FindBlock(uint blockNumber, LangId language) const {
    const auto block = m_blocks.find({language, blockNumber});
    return block == m_blocks.end() ? nullptr : &block->second;
}

LangId StringModule::LanguageForLocale(const QLocale& locale) const {
    std::optional<LangId> sameLanguage;
    // The map runs in LangId order, so when no table matches the territory, the lowest LangId of
    // the same language wins.
    for (const auto& [language, tableLocale] : m_locales) {
        if (tableLocale.language() != locale.language()) {
            continue;
        }
        if (tableLocale.territory() == locale.territory()) {
            return language;
        }
        if (!sameLanguage) {
            sameLanguage = language;
        }
    }
    return sameLanguage.value_or(kEnglishLangId);
}

const StringModule& ProgramModule() {
    // Resource data never changes while the program runs: read it once.
    static const StringModule module = StringModule::FromFolder(u":/strings"_s);
    return module;
}

QStringList CheckProgramStrings() {
    return ProgramModule().Errors();
}

std::optional<QString> LoadStringForLanguage(uint id, LangId language, const StringModule& module) {
    const StringModule::Block* block = module.FindBlock(id / 16 + 1, language);
    // An empty entry counts as missing, so a blank text in the user's table falls back to English.
    if (block == nullptr || (*block)[id % 16].isEmpty()) {
        return std::nullopt;
    }
    return (*block)[id % 16];
}

QString LoadPlatformString(StringId id) {
    return LoadPlatformString(id, QLocale::system());
}

qsizetype FillPlaceholders(QString& text, QStringView placeholder,
                           std::initializer_list<QStringView> arguments, qsizetype from) {
    // Example: text "%s of %s" with arguments "a%s" and "b". The first "%s" is found at 0, the
    // text becomes "a%s of %s", and from becomes 3. The next search skips the inserted "%s", finds
    // 7, gives "a%s of b" and returns 8. Arguments beyond the placeholders are dropped, and
    // placeholders beyond the arguments stay.
    for (const QStringView argument : arguments) {
        const qsizetype found = text.indexOf(placeholder, from);
        if (found < 0) {
            break;
        }
        text.replace(found, placeholder.size(), argument.toString());
        from = found + argument.size();
    }
    return from;
}

QString LoadPlatformString(StringId id, const QLocale& userLocale) {
    const StringModule& module = ProgramModule();
    std::optional<QString> text =
        LoadStringForLanguage(Number(id), module.LanguageForLocale(userLocale), module);
    if (!text) {
        // Searched only when the locale's language lacks the id.
        text = LoadStringForLanguage(Number(id), kEnglishLangId, module);
    }
    return text.value_or(QString());
}

}  // namespace tavrel
