/*
 * Exports the current recording's GPS track as KML. ExportKml checks that a recording is current
 * and that the loaded telemetry is that recording's, builds the file path with TrackFileName, then
 * hands the loaded GPS payload to WriteKmlTrack. WriteKmlTrack streams a header, each usable fix
 * and a footer through a KmlTrackWriter.
 */
#include "kmlexport.h"

#include "calendartime.h"
#include "kmltrackwriter.h"
#include "recordingcatalog.h"

namespace tavrel {

std::string TrackFileName(const RecordingEntry& recording, const std::string& extension) {
    // A name shorter than four characters is kept whole rather than cut; "FILE0001.AVI" gives the
    // stem "FILE0001".
    const std::string stem = recording.name.substr(
        0, recording.name.size() >= 4 ? recording.name.size() - 4 : recording.name.size());
    return stem + FormatLocalTime(recording.info.startTime, "_%Y_%m_%d_%H-%M-%S") + extension;
}

KmlExportResult ExportKml(const RecordingCatalog& catalog, const std::string& folder) {
    const int current = catalog.CurrentFile();
    const RecordingTelemetry& telemetry = catalog.Telemetry();
    // The loaded telemetry must come from the current file's path, or one recording's track would
    // be saved under another's name.
    if (current < 0 || !telemetry.IsLoaded() || telemetry.SourcePath() != catalog.PathOf(current)) {
        return {};
    }
    const RecordingEntry& recording = catalog.Files()[current];
    KmlExportResult result;
    // The path is set before the folder check, so an empty folder still reports which file was not
    // written.
    result.path = folder + TrackFileName(recording, ".KML");

    // No documents folder: the file would land wherever the program was
    // started from, and be reported as saved.
    if (folder.empty()) {
        return result;
    }
    const std::string pathText = "\"" + recording.relativeFolder + "/" + recording.name + "\"" +
                                 FormatLocalTime(recording.info.startTime, " %Y/%m/%d %H:%M:%S");
    result.ok = WriteKmlTrack(result.path, recording.name, pathText, telemetry.GpsData());
    return result;
}

bool WriteKmlTrack(const std::string& file, const std::string& title, const std::string& pathText,
                   const std::vector<std::uint8_t>& gps) {
    KmlTrackWriter writer;
    if (!writer.Create(file)) {
        return false;
    }
    writer.WriteHeader(title, "", pathText);
    // Only records for which ExportPointOf yields a point are written, with the record's altitude
    // as it is.
    for (std::size_t i = 0; i < GpsRecordCount(gps.size()); ++i) {
        const GpsRecord record = GpsRecordAt(gps, i);
        if (const auto point = ExportPointOf(record)) {
            writer.WritePoint(point->latitude, point->longitude, record.altitude);
        }
    }
    return writer.WriteFooterAndClose();
}

}  // namespace tavrel
