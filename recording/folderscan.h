#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recordingentry.h"
#include "scannedtelemetry.h"

namespace tavrel {

// What reading a card's folder tree found: its usable recordings in time
// order, and what could not be read.
struct FolderScan {
    std::vector<RecordingEntry> files;
    // Full paths, each ending with "/", in the order the walk met them.
    std::vector<std::string> unreadableFolders;
    int examinedCount = 0;  // files the walk met
    bool hasGps = false;    // a recording carries GPS records
    bool opened = false;    // the folder was there and could be listed
};

// Walks folder and its subfolders and reads every file named as the camera
// names its recordings, on `readers` threads (0: on the calling thread).
// counted(n) runs on the calling thread once for each file met, with the
// count before it, in the order the walk meets them. Needs nothing but the
// file system, so it may run on a thread of its own. With `keepTelemetry`,
// each recording's telemetry is kept in its entry, read while the scan has
// the file open, for work over the whole card (trip statistics, harsh
// events) that then reads nothing more.
FolderScan ScanFolder(const std::string& folder, int readers,
                      const std::function<void(int)>& counted = {},
                      TelemetryToKeep keepTelemetry = TelemetryToKeep::None);

}  // namespace tavrel
