// How the commands read their command line and report a failure.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "commands.h"
#include "recordingcatalog.h"

namespace tavrel::cli {

// Walks the arguments once. A name in valueOptions takes the next argument as its value, and a
// name in flags is stored with an empty value. Any other text longer than one character that
// starts with '-' fails the parse, and everything else is positional. A repeated option keeps its
// last value. Example: {"--run","3","card"} with valueOptions {"--run"} gives options
// {"--run":"3"} and positional {"card"}.
std::optional<ParsedArguments> Parse(const Arguments& arguments,
                                     const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flags) {
    const auto contains = [](const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (contains(valueOptions, argument)) {
            // A value option given as the last argument has no value, so the whole parse fails.
            if (i + 1 == arguments.size()) {
                return std::nullopt;
            }
            parsed.options[argument] = arguments[++i];
        } else if (contains(flags, argument)) {
            parsed.options[argument] = "";
        } else if (argument.size() > 1 && argument.front() == '-') {
            return std::nullopt;
        } else {
            parsed.positional.push_back(argument);
        }
    }
    return parsed;
}

std::optional<std::uint64_t> ParseSecondsAsMs(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // end must reach the terminating null, so text like "2s" is refused. strtod also accepts "inf"
    // and "nan", which isfinite then rejects. The 1e9 ceiling keeps the product in range.
    // Examples: "1.5" gives 1500 ms, and "0.0006" gives 0.6, which rounds to 1.
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(std::llround(seconds * 1000));
}

std::optional<int> ParseRunNumber(const std::string& text) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Uses the same whole-text rule in base 10. Refusing numbers above 1000000 keeps the cast to
    // int from overflowing.
    if (text.empty() || *end != '\0' || number < 0 || number > 1000000) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<std::size_t> FindRun(const std::string& folder, int number,
                                   RecordingCatalog& catalog) {
    // Fails on any unreadable folder, even one apart from the run sought, and names only the first
    // of them.
    const int found = catalog.FillFromFolder(folder);
    if (!catalog.UnreadableFolders().empty()) {
        Fail("cannot list folder: " + catalog.UnreadableFolders().front());
        return std::nullopt;
    }
    if (found == 0) {
        Fail("no recordings in " + folder);
        return std::nullopt;
    }
    // Returns the index into Groups(), not the run number itself. When several groups share the
    // number, the first one wins.
    for (std::size_t i = 0; i < catalog.Groups().size(); ++i) {
        if (catalog.Groups()[i].number == number) {
            return i;
        }
    }
    Fail("no run " + std::to_string(number) + " in " + folder + " (see tavrel-cli scan)");
    return std::nullopt;
}

}  // namespace tavrel::cli
