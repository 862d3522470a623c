/*
 * Keeps the custody record as one text and checks it. Append chains each new line to the SHA-256
 * hex digest of the last line already held. Problems walks the text line by line, recomputing that
 * digest for each line to test the line after it. Both hash a line without its newline, so they
 * must split lines the same way. CurrentLoginName fills the login field from the password
 * database, then from the environment.
 */
#include "custodylog.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "calendartime.h"
#include "sha256hasher.h"

namespace tavrel {

namespace {

constexpr std::size_t kFields = 5;
// Goes in the digest field of the first line; it is as long as a SHA-256 digest in hex.
const std::string kNoLineBefore(64, '0');

std::string DigestOfLine(std::string_view line) {
    Sha256Hasher hasher;
    hasher.Add(line.data(), line.size());
    return hasher.FinishHex();
}

// A field never holds the separators of fields or lines.
std::string FieldText(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Drops one trailing newline before searching, so "a\nb\n" gives "b", the same bytes Problems
// hashes for that line.
std::string_view LastLine(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    const std::size_t newline = text.rfind('\n');
    return newline == std::string_view::npos ? text : text.substr(newline + 1);
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // With npos, substr takes the rest of the line, so four tabs give five fields, empty ones
        // included.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

}  // namespace

void CustodyLog::Append(std::int64_t time, const std::string& action, const std::string& loginName,
                        const std::string& program) {
    const std::string before = m_text.empty() ? kNoLineBefore : DigestOfLine(LastLine(m_text));
    m_text += before + '\t' + FormatUtcIsoTime(time, 0) + '\t' + FieldText(action) + '\t' +
              FieldText(loginName) + '\t' + FieldText(program) + '\n';
}

std::vector<std::string> CustodyLog::Problems() const {
    std::vector<std::string> problems;
    const std::string_view text(m_text);
    if (text.empty()) {
        problems.push_back("custody.log holds no line");
        return problems;
    }
    std::string before = kNoLineBefore;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        const std::size_t end = text.find('\n', start);
        const std::string where = "custody.log line " + std::to_string(number);
        // A last line with no newline is reported and not checked further.
        if (end == std::string_view::npos) {
            problems.push_back(where + ": cut short (no line end)");
            break;
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = Fields(line);
        // The action and the login name must not be empty; the time and the program may be.
        if (fields.size() != kFields || fields[2].empty() || fields[3].empty()) {
            problems.push_back(where + ": not a custody record");
        } else if (fields[0] != before) {
            // Only the first problem found on a line is reported.
            problems.push_back(where + (number == 1 ? ": does not begin the chain"
                                                    : ": does not follow the line before it"));
        } else if (number == 1 && fields[2] != kMade) {
            problems.push_back(where + ": is not the making of the package");
        }
        // The next line is tested against this line as it stands, faulty or not, so an altered
        // line is also reported at the line after it.
        before = DigestOfLine(line);
    }
    return problems;
}

std::string CurrentLoginName() {
    // The reentrant form: packages are made on threads of their own.
    passwd entry{};
    passwd* user = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with a null result when the user has no entry, hence both tests.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &user) == 0 && user != nullptr &&
        user->pw_name != nullptr) {
        return user->pw_name;
    }
    // Without a password entry, LOGNAME and then USER are tried, and empty values are skipped.
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (const char* name = std::getenv(variable); name != nullptr && *name != '\0') {
            return name;
        }
    }
    // Last resort, the numeric id, as in "uid 1000".
    return "uid " + std::to_string(::getuid());
}

}  // namespace tavrel
