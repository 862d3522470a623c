/*
 * Builds the payload manifest and the byte and file totals as payload files are added. Finish then
 * writes bagit.txt, bag-info.txt and the payload manifest, and hashes them back from the disk
 * together with the caller's other tag files. It saves the tag manifest last. Every payload file
 * must be added before Finish, whose Payload-Oxum uses the totals reached by then.
 */
#include "bagwriter.h"

#include "filecopy.h"
#include "posixfile.h"
#include "replacingfile.h"

namespace tavrel {

void BagWriter::AddPayload(const std::string& relativePath, const std::string& sha256,
                           std::uint64_t sizeBytes) {
    m_payload.Set(relativePath, sha256);
    m_payloadBytes += sizeBytes;
    // Each call counts a file and its bytes, even for a path given again, whose digest Set
    // replaces.
    ++m_payloadFiles;
}

bool BagWriter::AddPayloadFile(const std::string& relativePath) {
    std::string sha256;
    FileIdentity identity;
    if (!HashFile(JoinPath(m_folder, relativePath), &sha256, &identity)) {
        return false;
    }
    // The size comes from the same read as the digest.
    AddPayload(relativePath, sha256, identity.size);
    return true;
}

bool BagWriter::Finish(const BagInfoFields& info, const std::vector<std::string>& otherTagFiles) {
    std::string infoText;
    for (const auto& [label, value] : info) {
        infoText += label + ": " + value + "\n";
    }
    // Payload-Oxum always follows the caller's fields, in the order given.
    infoText += "Payload-Oxum: " + PayloadOxum(m_payloadBytes, m_payloadFiles) + "\n";
    if (!WriteTagFile(kBagDeclarationName,
                      "BagIt-Version: 1.0\nTag-File-Character-Encoding: UTF-8\n") ||
        !WriteTagFile(kBagInfoName, infoText) || !m_payload.Save(m_folder)) {
        return false;
    }
    std::vector<std::string> tagFiles = {kBagDeclarationName, kBagInfoName,
                                         BackupManifest::kFileName};
    tagFiles.insert(tagFiles.end(), otherTagFiles.begin(), otherTagFiles.end());
    // Each tag file is hashed from the disk after it was written, so its digest is of what the bag
    // holds.
    for (const std::string& name : tagFiles) {
        std::string sha256;
        FileIdentity identity;
        if (!HashFile(JoinPath(m_folder, name), &sha256, &identity)) {
            return false;
        }
        m_tags.Set(name, sha256);
    }
    // The tag manifest is written last because it lists the digests of all the files before it.
    return m_tags.Save(m_folder);
}

bool BagWriter::WriteTagFile(const std::string& name, const std::string& text) {
    ReplacingFile file;
    if (!file.Open(JoinPath(m_folder, name))) {
        return false;
    }
    file.Write(text);
    return file.Commit();
}

std::string PayloadOxum(std::uint64_t bytes, std::uint64_t files) {
    return std::to_string(bytes) + "." + std::to_string(files);
}

}  // namespace tavrel
