#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backupmanifest.h"

namespace tavrel {

// The names of a BagIt bag (RFC 8493) that are not manifests.
inline constexpr char kBagDeclarationName[] = "bagit.txt";
inline constexpr char kBagInfoName[] = "bag-info.txt";
inline constexpr char kBagPayloadFolder[] = "data/";

// bag-info.txt's fields, label and value, in the order written.
using BagInfoFields = std::vector<std::pair<std::string, std::string>>;

// Writes the tag files of a bag whose payload stands under data/ in its
// folder: bagit.txt, bag-info.txt with the payload's Payload-Oxum,
// manifest-sha256.txt over the payload, and tagmanifest-sha256.txt over
// those and the bag's other tag files.
class BagWriter {
public:
    explicit BagWriter(std::string folder) : m_folder(std::move(folder)) {}

    // A payload file whose digest is known already (a verified copy); the
    // path is relative to the bag and begins with data/.
    void AddPayload(const std::string& relativePath, const std::string& sha256,
                    std::uint64_t sizeBytes);
    // A payload file hashed here from the disk; false when it cannot be read.
    bool AddPayloadFile(const std::string& relativePath);

    // Writes the tag files; otherTagFiles (relative paths) stand in the
    // folder already and are listed in the tag manifest. False when one
    // could not be written or read.
    bool Finish(const BagInfoFields& info, const std::vector<std::string>& otherTagFiles);

private:
    bool WriteTagFile(const std::string& name, const std::string& text);

    std::string m_folder;
    BackupManifest m_payload;
    BackupManifest m_tags{BackupManifest::kTagFileName};
    std::uint64_t m_payloadBytes = 0;
    std::uint64_t m_payloadFiles = 0;
};

// "octets.count", as Payload-Oxum gives a payload's size.
std::string PayloadOxum(std::uint64_t bytes, std::uint64_t files);

}  // namespace tavrel
