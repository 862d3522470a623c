#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

class RecordingCatalog;
struct RecordingEntry;

struct KmlExportResult {
    bool ok = false;
    std::string path;  // the file written, or the one that could not be
};

// The name an export gives a recording's track: the recording's name without
// its last four characters, its start time in local time and the extension
// (FILE0001.AVI starting at 2012-05-01 10:20:30 and ".KML":
// FILE0001_2012_05_01_10-20-30.KML).
std::string TrackFileName(const RecordingEntry& recording, const std::string& extension);

// Writes the GPS track loaded from the catalog's current recording as a KML
// file into `folder` (ending with "/"), named after the recording and its
// start time. Fails, writing nothing, when the folder is empty (no documents
// folder was found), when no recording is current or its
// telemetry is not the one loaded: one recording's name is never written
// over another's track.
KmlExportResult ExportKml(const RecordingCatalog& catalog, const std::string& folder);

// Writes the usable fixes of a GPS payload as a KML file, as ExportKml does
// for the recording playing; false when it could not be written whole.
bool WriteKmlTrack(const std::string& file, const std::string& title, const std::string& pathText,
                   const std::vector<std::uint8_t>& gps);

}  // namespace tavrel
