#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// The manifest of a backup folder, manifest-sha256.txt in BagIt's form: a
// line per file, its SHA-256 in hex, two spaces and its path relative to the
// folder ("/" between folders; "%", CR and LF written as %25, %0D and %0A).
// Each backup merges its files into the manifest already there, so that it
// lists every backup into that folder. A manifest with a line that is not
// of that form is damaged: it is reported and never written over, since
// rewriting it would drop or bless what someone changed by hand.
// A bag's tag manifest (tagmanifest-sha256.txt) has the same form under
// another name.
class BackupManifest {
public:
    static constexpr char kFileName[] = "manifest-sha256.txt";
    static constexpr char kTagFileName[] = "tagmanifest-sha256.txt";

    explicit BackupManifest(std::string fileName = kFileName) : m_fileName(std::move(fileName)) {}

    // Reads the folder's manifest; true when there is none (an empty
    // manifest) or it was read whole, even when damaged. False when it
    // exists but cannot be read.
    bool Load(const std::string& folder);

    // The line numbers (from 1) of the lines that are not an entry, of a
    // second entry for a path with another digest, and of a last line
    // without its line end (a manifest cut short).
    const std::vector<int>& DamagedLines() const { return m_damagedLines; }
    bool IsDamaged() const { return !m_damagedLines.empty(); }

    // Digests by relative path.
    const std::map<std::string, std::string>& Entries() const { return m_entries; }
    // The digest listed for a path; empty when it is not listed.
    std::string DigestOf(const std::string& relativePath) const;
    void Set(const std::string& relativePath, const std::string& sha256);

    // The manifest's text as Save writes it.
    std::string Text() const;

    // Writes the manifest into the folder in one piece, sorted by path: the
    // earlier one stays as it was unless the new one is whole on the disk.
    // False, writing nothing, when the manifest read was damaged.
    bool Save(const std::string& folder) const;

private:
    std::string m_fileName;
    std::map<std::string, std::string> m_entries;
    std::vector<int> m_damagedLines;
};

}  // namespace tavrel
