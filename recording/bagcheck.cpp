/*
 * Checks a bag folder from the disk and collects one text line per problem. Run resets the
 * problems and the count, then walks the folder once into a Listing. The walk splits regular files
 * into payload sizes under data/ and tag files elsewhere. Run then runs the declaration, the two
 * manifest checks, the Payload-Oxum check and the custody check in turn, and each appends to the
 * shared problem list. RecordVerified works apart from Run: it adds a line to custody.log and puts
 * that file's new digest into the tag manifest, both written through ReplacingFile.
 */
#include "bagcheck.h"

#include <filesystem>
#include <map>
#include <set>

#include "backupmanifest.h"
#include "bagwriter.h"
#include "custodylog.h"
#include "filecopy.h"
#include "posixfile.h"
#include "replacingfile.h"
#include "sha256hasher.h"

namespace tavrel {

namespace fs = std::filesystem;

// Every file of the bag, hidden ones too: a file slipped into the payload
// must show whatever its name.
struct BagCheck::Listing {
    // Keys are slash-separated paths relative to the bag, such as "data/clip.avi", the same form
    // the manifests use.
    std::map<std::string, std::uint64_t> payloadSizes;  // under data/
    // This includes the manifests themselves and bag-info.txt.
    std::set<std::string> tagFiles;                     // everywhere else
};

namespace {

bool StartsWith(const std::string& text, const std::string& start) {
    // compare clamps a count that runs past the end, so a text shorter than the start simply does
    // not match.
    return text.compare(0, start.size(), start) == 0;
}

// The value of a label of bag-info.txt; empty when it is not there.
std::string InfoValue(const std::string& infoText, const std::string& label) {
    const std::string start = label + ":";
    for (std::size_t at = 0; at < infoText.size();) {
        // The last line needs no line end: at moves past the end and the loop stops.
        const std::size_t end = std::min(infoText.find('\n', at), infoText.size());
        std::string line = infoText.substr(at, end - at);
        at = end + 1;
        if (StartsWith(line, start)) {
            line.erase(0, start.size());
            const std::size_t first = line.find_first_not_of(" \t");
            // A trailing CR is trimmed so that CR LF files give the same value: "Payload-Oxum:
            // 350.2\r" gives "350.2". Only the first line carrying the label is used.
            const std::size_t last = line.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string()
                                              : line.substr(first, last - first + 1);
        }
    }
    return {};
}

}  // namespace

bool BagCheck::IsBag(const std::string& folder) {
    return PathExists(JoinPath(folder, kBagDeclarationName));
}

std::vector<std::string> BagCheck::Run() {
    m_problems.clear();
    m_filesChecked = 0;
    Listing listing;
    std::error_code error;
    const fs::path root(m_folder);
    // The walk stops at the first error, which is reported after the loop.
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        // generic_string uses "/" between folders, matching the paths in the manifests.
        const std::string relativePath = entry->path().lexically_relative(root).generic_string();
        // symlink_status does not follow a link, so a link is reported below as not a regular file
        // instead of being read through to its target.
        const fs::file_status status = entry->symlink_status(error);
        // Folders are not listed themselves; only what they contain is.
        if (status.type() == fs::file_type::directory) {
            continue;
        }
        if (status.type() != fs::file_type::regular) {
            m_problems.push_back("not a regular file: " + relativePath);
        } else if (StartsWith(relativePath, kBagPayloadFolder)) {
            // A failed size read sets error, which ends the walk and is reported below.
            listing.payloadSizes[relativePath] = entry->file_size(error);
        } else {
            listing.tagFiles.insert(relativePath);
        }
    }
    if (error) {
        m_problems.push_back("cannot list the bag: " + error.message());
    }
    // With an error code, is_directory returns false when it fails, so an unreadable root is also
    // reported as missing data/.
    if (!fs::is_directory(root / kBagPayloadFolder, error)) {
        m_problems.push_back("missing: data/ (the payload folder)");
    }
    // These checks run even after a failed walk, because each one reads its own files.
    CheckDeclaration();
    CheckManifest(BackupManifest::kFileName, true, listing);
    CheckManifest(BackupManifest::kTagFileName, false, listing);
    CheckPayloadOxum(listing);
    CheckCustody();
    return m_problems;
}

void BagCheck::CheckDeclaration() {
    std::string text;
    if (!ReadWholeFile(JoinPath(m_folder, kBagDeclarationName), &text)) {
        m_problems.push_back("cannot read bagit.txt");
        return;
    }
    const std::string version = InfoValue(text, "BagIt-Version");
    // The label must open the file, and the value may hold only digits and dots, as in "1.0".
    if (version.empty() || !StartsWith(text, "BagIt-Version:") ||
        version.find_first_not_of("0123456789.") != std::string::npos) {
        m_problems.push_back("bagit.txt: no BagIt-Version line first");
    }
    if (InfoValue(text, "Tag-File-Character-Encoding").empty()) {
        m_problems.push_back("bagit.txt: no Tag-File-Character-Encoding line");
    }
}

void BagCheck::CheckManifest(const std::string& manifestName, bool payload,
                             const Listing& listing) {
    BackupManifest manifest(manifestName);
    // Load fails only when the file exists but cannot be read.
    if (!manifest.Load(m_folder)) {
        m_problems.push_back("cannot read " + manifestName);
        return;
    }
    // Load treats an absent file as an empty manifest, so absence is checked separately to report
    // it.
    if (!PathExists(JoinPath(m_folder, manifestName))) {
        m_problems.push_back("missing: " + manifestName);
        return;
    }
    for (const int line : manifest.DamagedLines()) {
        m_problems.push_back("damaged: " + manifestName + " line " + std::to_string(line));
    }
    for (const auto& [relativePath, digest] : manifest.Entries()) {
        // The payload manifest may list only paths under data/, and the tag manifest only paths
        // outside it.
        if (StartsWith(relativePath, kBagPayloadFolder) != payload) {
            m_problems.push_back("misplaced: " + manifestName + " lists " + relativePath);
            continue;
        }
        const std::string path = JoinPath(m_folder, relativePath);
        std::string actual;
        FileIdentity identity;
        if (!PathExists(path)) {
            m_problems.push_back("missing: " + relativePath + " (listed in " + manifestName + ")");
        } else if (!HashFile(path, &actual, &identity) || actual != digest) {
            m_problems.push_back("changed: " + relativePath + " (does not match " + manifestName +
                                 ")");
        }
        // Missing and changed entries are counted too, so the count is of entries compared, not of
        // files that matched.
        ++m_filesChecked;
    }
    // This side checks only the files found on the disk; listed files that are gone were reported
    // above.
    const auto notListed = [&](const std::string& relativePath) {
        if (manifest.Entries().count(relativePath) == 0) {
            m_problems.push_back("not listed: " + relativePath + " (in " + manifestName + ")");
        }
    };
    if (payload) {
        for (const auto& [relativePath, size] : listing.payloadSizes) {
            notListed(relativePath);
        }
        return;
    }
    for (const std::string& relativePath : listing.tagFiles) {
        // The tag manifest cannot list its own digest, so it is left out here.
        if (relativePath != manifestName) {
            notListed(relativePath);
        }
    }
}

void BagCheck::CheckPayloadOxum(const Listing& listing) {
    std::string info;
    if (!ReadWholeFile(JoinPath(m_folder, kBagInfoName), &info)) {
        m_problems.push_back("cannot read bag-info.txt");
        return;
    }
    const std::string declared = InfoValue(info, "Payload-Oxum");
    std::uint64_t bytes = 0;
    for (const auto& [relativePath, size] : listing.payloadSizes) {
        bytes += size;
    }
    // Sizes come from the walk: files of 100 and 250 bytes give "350.2", and the comparison below
    // is of that text.
    const std::string actual = PayloadOxum(bytes, listing.payloadSizes.size());
    if (declared.empty()) {
        m_problems.push_back("bag-info.txt: no Payload-Oxum");
    } else if (declared != actual) {
        m_problems.push_back("bag-info.txt: Payload-Oxum " + declared + " but the payload is " +
                             actual);
    }
}

void BagCheck::CheckCustody() {
    std::string text;
    if (!ReadWholeFile(JoinPath(m_folder, CustodyLog::kFileName), &text)) {
        // This tells a custody.log that is absent from one that exists but cannot be read.
        m_problems.push_back(std::string(PathExists(JoinPath(m_folder, CustodyLog::kFileName))
                                             ? "cannot read: "
                                             : "missing: ") +
                             CustodyLog::kFileName);
        return;
    }
    for (const std::string& problem : CustodyLog(text).Problems()) {
        m_problems.push_back(problem);
    }
}

bool BagCheck::RecordVerified(std::int64_t time, const std::string& loginName,
                              const std::string& program) const {
    const std::string custodyPath = JoinPath(m_folder, CustodyLog::kFileName);
    std::string text;
    BackupManifest tags(BackupManifest::kTagFileName);
    // A missing custody.log fails the read, while a missing tag manifest loads as empty.
    if (!ReadWholeFile(custodyPath, &text) || !tags.Load(m_folder)) {
        return false;
    }
    CustodyLog custody(std::move(text));
    custody.Append(time, CustodyLog::kVerified, loginName, program + " " + TAVREL_VERSION);
    Sha256Hasher hasher;
    // The digest is taken from the new text in memory, so the manifest lists exactly what is about
    // to be written.
    hasher.Add(custody.Text().data(), custody.Text().size());
    tags.Set(CustodyLog::kFileName, hasher.FinishHex());
    // Both are on the disk whole before either takes its name: a failure
    // leaves the bag as it was, and only the two renames lie between a
    // custody.log and the tag manifest that lists it.
    ReplacingFile custodyFile;
    ReplacingFile tagFile;
    // A damaged tag manifest stops the method before either file is opened, so, as Save does, it
    // never writes over one.
    if (tags.IsDamaged() || !custodyFile.Open(custodyPath) ||
        !tagFile.Open(JoinPath(m_folder, BackupManifest::kTagFileName))) {
        return false;
    }
    custodyFile.Write(custody.Text());
    tagFile.Write(tags.Text());
    // Because && stops at the first false, a failed custody commit means the tag manifest is not
    // committed.
    return custodyFile.Commit() && tagFile.Commit();
}

}  // namespace tavrel
