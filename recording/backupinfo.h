#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// What one backup into a folder did, as backup-info.txt tells it.
struct BackupSummary {
    std::int64_t startTime = 0;  // seconds since 1970 UTC
    std::string sourceFolder;    // the opened card folder
    std::vector<int> runs;       // the numbers of the runs backed up
    std::string program;         // the program's name; its version is added
    int verified = 0;            // copies made and verified
    int failed = 0;              // copies that failed or did not verify
    int notCopied = 0;           // left out: not to be overwritten, or the file itself
    std::uint64_t verifiedBytes = 0;
};

inline constexpr char kBackupInfoFileName[] = "backup-info.txt";

// Adds the summary to the folder's backup-info.txt after those of earlier
// backups, in "Label: value" lines as BagIt's bag-info.txt writes them, with
// a blank line between backups. The file is replaced in one piece; false
// when it could not be.
bool AppendBackupInfo(const std::string& folder, const BackupSummary& summary);

}  // namespace tavrel
