#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// A package's record of custody, custody.log: a line per action on the
// package (made, verified), each with the SHA-256 of the line before it
// (the first with 64 zeros), so that a line removed, altered or put in
// between breaks the chain. Fields are separated by tabs:
//   digest of the line before, UTC time, action, login name, program.
class CustodyLog {
public:
    static constexpr char kFileName[] = "custody.log";
    static constexpr char kMade[] = "made";
    static constexpr char kVerified[] = "verified";

    explicit CustodyLog(std::string text = {}) : m_text(std::move(text)) {}

    void Append(std::int64_t time, const std::string& action, const std::string& loginName,
                const std::string& program);
    const std::string& Text() const { return m_text; }

    // What breaks the chain, a sentence per problem naming its line; empty
    // when every line holds.
    std::vector<std::string> Problems() const;

private:
    std::string m_text;
};

// The name the user logged in with, for the custody record.
std::string CurrentLoginName();

}  // namespace tavrel
