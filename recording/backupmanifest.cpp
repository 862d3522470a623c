/*
 * Reads, holds and writes a manifest as a map from relative path to hex digest. Load splits the
 * file into lines ending in a line feed and puts each acceptable line into the map. It records the
 * number of every line it cannot accept, and Save refuses to write once any were recorded.
 * Otherwise Save writes Text's lines, sorted by path, through ReplacingFile. EncodePath and
 * DecodePath undo each other over the three escapes, so a path holding a line end survives being
 * written and read back.
 */
#include "backupmanifest.h"

#include <algorithm>
#include <cctype>

#include "posixfile.h"
#include "replacingfile.h"
#include "sha256hasher.h"

namespace tavrel {

namespace {

std::string EncodePath(const std::string& path) {
    std::string encoded;
    for (const char c : path) {
        if (c == '%') {
            // Escaping "%" itself keeps a name that literally contains "%0A" apart from a line
            // end: it is written as "%250A" and decodes back to "%0A".
            encoded += "%25";
        } else if (c == '\r') {
            encoded += "%0D";
        } else if (c == '\n') {
            encoded += "%0A";
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// Empty when the text holds a "%" that is none of the three escapes.
std::string DecodePath(const std::string& text) {
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // substr stops at the end of the text, so a trailing "%" or "%2" forms a short escape that
        // matches none. The result is an empty path, which IsPathInFolder then rejects.
        const std::string escape = text.substr(i, 3);
        if (escape == "%25") {
            path += '%';
        } else if (escape == "%0D" || escape == "%0d") {
            path += '\r';
        } else if (escape == "%0A" || escape == "%0a") {
            path += '\n';
        } else {
            return {};
        }
        // Together with the loop's own step, this moves past all three characters of the escape.
        i += 2;
    }
    return path;
}

// A path inside the folder: relative, without empty, "." or ".." parts, so
// that no entry can name a file elsewhere.
bool IsPathInFolder(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    // The <= test, with slash clamped to the size, also examines the part after a final slash. For
    // "a/", the parts are "a" and then "", so it fails, as "a//b" does. For "a/b", start reaches
    // 4, past the size of 3, and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

bool BackupManifest::Load(const std::string& folder) {
    m_entries.clear();
    m_damagedLines.clear();
    const std::string path = JoinPath(folder, m_fileName);
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        // A failed read counts as success only when there is no file, which leaves an empty
        // manifest.
        return !PathExists(path);
    }
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // Text after the last line feed is a line cut short: it is marked and not parsed.
            m_damagedLines.push_back(lineNumber);
            break;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // BagIt allows CR LF line ends.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The form is 64 digest characters, two spaces and at least one path character, so a line
        // of exactly 66 characters names no file.
        const bool wellFormed = line.size() > 66 && line.compare(64, 2, "  ") == 0;
        // The digest is lowercased before it is checked and stored, so a digest written in
        // capitals equals the same digest in lower case.
        const std::string digest = wellFormed ? LowerCase(line.substr(0, 64)) : "";
        const std::string relativePath = wellFormed ? DecodePath(line.substr(66)) : "";
        if (!IsSha256Hex(digest) || !IsPathInFolder(relativePath)) {
            m_damagedLines.push_back(lineNumber);
            continue;
        }
        const auto [known, added] = m_entries.emplace(relativePath, digest);
        // A repeated line with the same digest is accepted silently. One with another digest keeps
        // the first digest and marks the later line.
        if (!added && known->second != digest) {
            m_damagedLines.push_back(lineNumber);
        }
    }
    return true;
}

std::string BackupManifest::DigestOf(const std::string& relativePath) const {
    const auto found = m_entries.find(relativePath);
    return found != m_entries.end() ? found->second : std::string();
}

void BackupManifest::Set(const std::string& relativePath, const std::string& sha256) {
    // This replaces any digest already listed for the path, and the digest's form is not checked.
    m_entries[relativePath] = sha256;
}

bool BackupManifest::Save(const std::string& folder) const {
    if (IsDamaged()) {
        return false;
    }
    ReplacingFile file;
    if (!file.Open(JoinPath(folder, m_fileName))) {
        return false;
    }
    file.Write(Text());
    return file.Commit();
}

std::string BackupManifest::Text() const {
    std::string text;
    // The map's order is byte order of the paths, so "B.avi" comes before "a.avi".
    for (const auto& [relativePath, digest] : m_entries) {
        text += digest + "  " + EncodePath(relativePath) + "\n";
    }
    return text;
}

}  // namespace tavrel
