#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "recordingcatalog.h"

namespace tavrel {

// How every GPX file we write begins: what tells an earlier export, which may
// be replaced, from any other file, which never is.
inline constexpr char kGpxStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tavrel\" ";

// Writes the GPS tracks of the given runs of the catalog as one GPX 1.1
// document: a track per run named "G" and its number, a segment per
// recording, with times in UTC when the recording's start is known. Each
// recording's telemetry is read from its file; false, with the document cut
// off and the recording's path in `unreadable` when given, when one cannot
// be read.
bool WriteGpxDocument(std::ostream& out, const RecordingCatalog& catalog,
                      const std::vector<RecordingGroup>& runs, std::string* unreadable = nullptr);

// Writes one recording's GPS track as a GPX 1.1 document of one track named
// trackName; false, with the document cut off, when its telemetry cannot be
// read.
bool WriteRecordingGpx(std::ostream& out, const std::string& trackName, const std::string& path,
                       const RecordingInfo& info);

struct GpxExportResult {
    bool ok = false;
    std::string path;  // the file written, or the one that could not be
};

// Writes the run of the catalog's current recording as a GPX file into
// `folder` (ending with "/"), named as the KML export names its first
// recording's track but ending in ".GPX". The file is replaced as a whole:
// a failure leaves any file from before as it was. Fails, writing nothing,
// when the folder is empty (no documents folder was found), when no
// recording is current, or when a recording of the run cannot be read.
GpxExportResult ExportRunGpx(const RecordingCatalog& catalog, const std::string& folder);

}  // namespace tavrel
