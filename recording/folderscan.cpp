#include "folderscan.h"

#include <algorithm>

#include "calendartime.h"
#include "folderwalk.h"
#include "recordingname.h"
#include "recordingscanner.h"

namespace tavrel {

FolderScan ScanFolder(const std::string& folder, int readers,
                      const std::function<void(int)>& counted, TelemetryToKeep keepTelemetry) {
    FolderScan scan;
    // Once for the whole scan, and again for every scan: a zone changed
    // while the viewer runs is honoured from the next one on.
    ReadLocalTimeZone();

    std::string root = folder;
    if (!root.empty() && root.back() != '/') {
        root += '/';
    }
    RecordingScanner scanner(
        readers,
        [&scan, &root, &counted](ScannedFile& file) {
            if (file.examined && file.readResult == 0) {
                RecordingEntry recording;
                // A link is never locked: deleting it removes the link alone.
                recording.lockFlags =
                    LockFlagsOf(file.name, !file.isLink && IsReadOnlyMode(file.mode));
                recording.name = std::move(file.name);
                recording.rootFolder = root;
                recording.relativeFolder = std::move(file.relativeFolder);
                recording.info = file.info;
                recording.telemetry = std::move(file.telemetry);
                if (recording.info.gpsOffset != 0 && recording.info.gpsSize != 0) {
                    scan.hasGps = true;
                }
                scan.files.push_back(std::move(recording));
            }
            if (counted) {
                counted(scan.examinedCount);
            }
            ++scan.examinedCount;
        },
        keepTelemetry);
    const FolderWalkResult walk = WalkFolder(folder, [&scanner](const FolderEntry& entry) {
        if (!entry.isFolder) {
            scanner.Add(entry);
        }
    });
    scanner.Finish();
    for (const std::string& relativeFolder : walk.unreadableFolders) {
        scan.unreadableFolders.push_back(root + relativeFolder);
    }
    scan.opened = walk.rootFound && walk.rootListed;
    // Stable, so recordings with equal start times keep the order in which
    // the walk met them and every scan of a folder lists them alike.
    std::stable_sort(scan.files.begin(), scan.files.end(),
                     [](const RecordingEntry& a, const RecordingEntry& b) {
                         return a.info.startTime < b.info.startTime;
                     });
    return scan;
}

}  // namespace tavrel
