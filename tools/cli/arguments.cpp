// How the commands read their command line and report a failure.

#include <algorithm>

#include "commands.h"

namespace tavrel::cli {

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

}  // namespace tavrel::cli
