/*
 * Builds one block of "Label: value" lines describing a backup and adds it to the folder's info
 * file. The whole file is rewritten through ReplacingFile each time. The earlier text is read
 * first and copied ahead of the new block, with a blank line between them, so each call adds
 * exactly one block. The helper functions format the time, the run numbers and the source folder
 * for those lines.
 */
#include "backupinfo.h"

#include <ctime>
#include <sstream>

#include "posixfile.h"
#include "replacingfile.h"

namespace tavrel {

namespace {

// ISO 8601 in local time with the zone's offset, as 2012-05-01T10:00:00+02:00.
std::string IsoLocalTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[40] = "";
    if (::localtime_r(&time, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) {
        return "unknown";
    }
    std::string iso = text;
    // strftime's %z gives "+0200", so a colon goes in two characters from the end:
    // "2012-05-01T10:00:00+0200" becomes "2012-05-01T10:00:00+02:00".
    iso.insert(iso.size() - 2, ":");
    return iso;
}

std::string RunList(const std::vector<int>& runs) {
    std::string list;
    for (const int run : runs) {
        // Runs {3, 7, 12} give "3, 7, 12"; an empty vector gives an empty value after the label.
        list += (list.empty() ? "" : ", ") + std::to_string(run);
    }
    return list;
}

// A value on one line: a line end in a folder's name would start a label.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

bool AppendBackupInfo(const std::string& folder, const BackupSummary& summary) {
    const std::string path = JoinPath(folder, kBackupInfoFileName);
    std::string earlier;
    // Never drop what earlier backups wrote.
    if (PathExists(path) && !ReadWholeFile(path, &earlier)) {
        return false;
    }
    std::ostringstream text;
    if (!earlier.empty()) {
        // A missing final line end is supplied first, so there is always exactly one blank line
        // between blocks: "...\n" becomes "...\n\n".
        text << earlier << (earlier.back() == '\n' ? "" : "\n") << '\n';
    }
    text << "Backup-Date: " << IsoLocalTime(summary.startTime) << '\n'
         << "Source-Folder: " << OneLine(summary.sourceFolder) << '\n'
         << "Runs: " << RunList(summary.runs) << '\n'
         << "Program: " << summary.program << ' ' << TAVREL_VERSION << '\n'
         << "Files-Verified: " << summary.verified << '\n'
         << "Files-Failed: " << summary.failed << '\n'
         << "Files-Not-Copied: " << summary.notCopied << '\n'
         << "Bytes-Verified: " << summary.verifiedBytes << '\n';
    ReplacingFile file;
    if (!file.Open(path)) {
        return false;
    }
    file.Write(text.str());
    return file.Commit();
}

}  // namespace tavrel
