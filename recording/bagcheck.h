#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// Checks an evidence package as a BagIt bag (RFC 8493) from the disk: its
// declaration, every payload file against manifest-sha256.txt and every tag
// file against tagmanifest-sha256.txt (each file read again), files present
// but not listed, the Payload-Oxum of bag-info.txt, and the chain of
// custody.log.
class BagCheck {
public:
    explicit BagCheck(std::string folder) : m_folder(std::move(folder)) {}

    // Whether the folder declares itself a bag (holds bagit.txt).
    static bool IsBag(const std::string& folder);

    // One line per problem, naming the file and what is wrong with it
    // ("changed: data/clip.avi (does not match manifest-sha256.txt)");
    // empty when everything holds.
    std::vector<std::string> Run();
    // The files whose digests were compared.
    int FilesChecked() const { return m_filesChecked; }

    // Adds a "verified" line to custody.log and its new digest to the tag
    // manifest, both written whole beside the old ones and renamed onto
    // them; for a bag that Run found whole. The program's version is added.
    // False when either could not be written.
    bool RecordVerified(std::int64_t time, const std::string& loginName,
                        const std::string& program) const;

private:
    struct Listing;
    void CheckDeclaration();
    void CheckManifest(const std::string& manifestName, bool payload, const Listing& listing);
    void CheckPayloadOxum(const Listing& listing);
    void CheckCustody();

    std::string m_folder;
    std::vector<std::string> m_problems;
    int m_filesChecked = 0;
};

}  // namespace tavrel
