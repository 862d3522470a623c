#include "gpxexport.h"

#include <optional>
#include <sstream>

#include "calendartime.h"
#include "decimaltext.h"
#include "kmlexport.h"
#include "kmltrackwriter.h"
#include "replacingfile.h"
#include "telemetry.h"
#include "telemetryfile.h"

namespace tavrel {

namespace {

// GPX longitudes lie in [-180, 180): the meridian at 180 degrees, also
// reached by rounding to six decimals, is written as -180.
std::string GpxLongitude(double longitude) {
    const std::string text = FormatFixed6(longitude);
    return text == "180.000000" ? "-180.000000" : text;
}

// False when the recording's telemetry cannot be read.
bool WriteGpxSegment(std::ostream& out, const std::string& path, const RecordingInfo& info) {
    const std::optional<TelemetryPayloads> payloads =
        ReadTelemetryPayloads(path, info, Payloads::Gps);
    if (!payloads) {
        return false;
    }
    out << "    <trkseg>\n";
    const int perSecond = GpsRecordsPerSecond(info.gpsRateWord);
    for (std::size_t i = 0; i < GpsRecordCount(payloads->gps.size()); ++i) {
        const GpsRecord record = GpsRecordAt(payloads->gps, i);
        // A fix off the globe would make the file invalid against its schema.
        const auto point = WorldPointOf(record);
        if (!point) {
            continue;
        }
        out << "      <trkpt lat=\"" << FormatFixed6(point->latitude) << "\" lon=\""
            << GpxLongitude(point->longitude) << "\">\n"
            << "        <ele>" << record.altitude << "</ele>\n";
        // Recordings without a start time have no time to give their points.
        if (info.startTime != 0) {
            const std::int64_t offsetMs = static_cast<std::int64_t>(i) * 1000 / perSecond;
            out << "        <time>"
                << FormatUtcIsoTime(info.startTime + offsetMs / 1000,
                                    static_cast<int>(offsetMs % 1000))
                << "</time>\n";
        }
        out << "        <extensions><gpxtpx:TrackPointExtension>"
            << "<gpxtpx:speed>" << FormatFixed(record.speedKmh / 3.6, 2) << "</gpxtpx:speed>"
            << "<gpxtpx:course>" << record.HeadingDegrees() << "</gpxtpx:course>"
            << "</gpxtpx:TrackPointExtension></extensions>\n"
            << "      </trkpt>\n";
    }
    out << "    </trkseg>\n";
    return true;
}

void WriteGpxStart(std::ostream& out) {
    out << kGpxStart
        << "xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">\n";
}

}  // namespace

bool WriteGpxDocument(std::ostream& out, const RecordingCatalog& catalog,
                      const std::vector<RecordingGroup>& runs, std::string* unreadable) {
    WriteGpxStart(out);
    for (const RecordingGroup& run : runs) {
        out << "  <trk>\n    <name>G" << run.number << "</name>\n";
        for (int index = run.first; index < run.first + run.count; ++index) {
            if (!WriteGpxSegment(out, catalog.PathOf(index), catalog.Files()[index].info)) {
                if (unreadable != nullptr) {
                    *unreadable = catalog.PathOf(index);
                }
                return false;
            }
        }
        out << "  </trk>\n";
    }
    out << "</gpx>\n";
    return true;
}

bool WriteRecordingGpx(std::ostream& out, const std::string& trackName, const std::string& path,
                       const RecordingInfo& info) {
    WriteGpxStart(out);
    out << "  <trk>\n    <name>" << EscapeXmlText(trackName) << "</name>\n";
    if (!WriteGpxSegment(out, path, info)) {
        return false;
    }
    out << "  </trk>\n</gpx>\n";
    return true;
}

GpxExportResult ExportRunGpx(const RecordingCatalog& catalog, const std::string& folder) {
    const int current = catalog.CurrentFile();
    const int run = current < 0 ? -1 : catalog.GroupOfRecording(current);
    if (run < 0 || run >= static_cast<int>(catalog.Groups().size())) {
        return {};
    }
    const RecordingGroup& group = catalog.Groups()[run];
    GpxExportResult result;
    result.path = folder + TrackFileName(catalog.Files()[group.first], ".GPX");
    // No documents folder: the file would land wherever the program was
    // started from, and be reported as saved.
    if (folder.empty()) {
        return result;
    }
    // The whole run is read before the file is opened, so that a recording
    // that cannot be read leaves nothing behind.
    std::ostringstream gpx;
    if (!WriteGpxDocument(gpx, catalog, {group})) {
        return result;
    }
    ReplacingFile file;
    if (!file.Open(result.path)) {
        return result;
    }
    file.Write(gpx.str());
    result.ok = file.Commit();
    return result;
}

}  // namespace tavrel
