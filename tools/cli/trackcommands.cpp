// kml, gpx and track: a recording's GPS track and G-sensor samples for other
// tools.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "avirecordingreader.h"
#include "commands.h"
#include "decimaltext.h"
#include "directorypath.h"
#include "gpxexport.h"
#include "kmlexport.h"
#include "recordingcatalog.h"
#include "replacingfile.h"
#include "telemetryfile.h"

namespace tavrel::cli {

namespace {

namespace fs = std::filesystem;

// True when `path` is absent or an earlier export of ours, which the new one
// may take the place of.
bool MayWriteOver(const fs::path& path) {
    // The symlink is not followed: a link at the path, even to an earlier export, is neither
    // not_found nor regular and is refused, as is a folder.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    if (status.type() != fs::file_type::regular) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Exactly as many bytes as kGpxStart has are compared with it.
    std::string start(std::strlen(kGpxStart), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file too short to fill the buffer fails the stream, and so is refused like one with other
    // contents.
    return in && start == kGpxStart;
}

std::string WithSlash(std::string folder) {
    // The folder always ends in '/', so names can be appended to it directly.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

int RunKml(const Arguments& arguments) {
    // One positional recording and a required --folder; --root defaults to the recording's own
    // folder.
    const auto parsed = Parse(arguments, {"--root", "--folder"}, {});
    if (!parsed || parsed->positional.size() != 1 || parsed->options.count("--folder") == 0) {
        return Usage();
    }
    // Normalised like the catalog paths below, so spellings with '..' or '.' still match.
    const fs::path file = fs::absolute(parsed->positional[0]).lexically_normal();
    const std::string root = parsed->options.count("--root") != 0
                                 ? fs::absolute(parsed->options.at("--root")).string()
                                 : file.parent_path().string();
    // The viewer exports what it lists: scan the opened folder and find the
    // recording there, so the name, subfolder and start time are its own.
    RecordingCatalog catalog;
    // A folder in which the scan finds nothing is reported as missing.
    if (catalog.FillFromFolder(root) == 0) {
        return Fail("no such folder: " + root);
    }
    int index = -1;
    // No break: if two catalog entries normalise to the same path, the last one is used.
    for (int i = 0; i < static_cast<int>(catalog.Files().size()); ++i) {
        if (fs::path(catalog.PathOf(i)).lexically_normal() == file) {
            index = i;
        }
    }
    if (index < 0) {
        return Fail("not a recording the viewer lists under " + root + ": " + file.string());
    }
    const std::string folder = WithSlash(parsed->options.at("--folder"));
    // The output folder is made before the telemetry is loaded, and its result is not checked
    // here; a failure surfaces when ExportKml cannot write.
    MakeDirectoryPath(folder);
    // The recording is loaded into the catalog first, so the export that follows has index's
    // telemetry to work from.
    if (!catalog.LoadTelemetry(index)) {
        return Fail("cannot read " + file.string());
    }
    const KmlExportResult result = ExportKml(catalog, folder);
    if (!result.ok) {
        return Fail("cannot write " + result.path);
    }
    // FinishOutput turns a failed write of this path into exit status 1.
    std::cout << result.path << '\n';
    return FinishOutput();
}

int RunGpx(const Arguments& arguments) {
    const auto parsed = Parse(arguments, {"-o"}, {});
    if (!parsed || parsed->positional.size() != 1 || parsed->options.count("-o") == 0) {
        return Usage();
    }
    RecordingCatalog catalog;
    // Counts what was found; unreadable subfolders are checked before the count, so an unlistable
    // FOLDER is reported as such and not as missing.
    const int found = catalog.FillFromFolder(parsed->positional[0]);
    // All the tracks of the folder or none: a folder that cannot be listed
    // would leave its runs out unseen.
    if (!catalog.UnreadableFolders().empty()) {
        return Fail("cannot list folder: " + catalog.UnreadableFolders().front());
    }
    if (found == 0) {
        return Fail("no such folder: " + parsed->positional[0]);
    }
    const std::string output = parsed->options.at("-o");
    for (int index = 0; index < static_cast<int>(catalog.Files().size()); ++index) {
        std::error_code error;
        // equivalent fails with an error and returns false for an output that does not exist yet,
        // so a new file passes; hard links and symlinks to a recording are caught.
        if (fs::equivalent(output, catalog.PathOf(index), error)) {
            return Fail("will not write over a recording: " + output);
        }
    }
    if (!MayWriteOver(output)) {
        return Fail("will not write over " + output + ": not a GPX file this tool wrote");
    }
    // The whole track is read before the file is written, so that a
    // recording that cannot be read leaves no file behind.
    std::ostringstream gpx;
    std::string unreadable;
    // Written to memory first; on failure unreadable names the recording that could not be read.
    if (!WriteGpxDocument(gpx, catalog, catalog.Groups(), &unreadable)) {
        return Fail("cannot read " + unreadable);
    }
    ReplacingFile out;
    if (!out.Open(output)) {
        return Fail("cannot write " + output);
    }
    // The result of Write is not checked here; Commit decides the outcome.
    out.Write(gpx.str());
    if (!out.Commit()) {
        return Fail("cannot write " + output);
    }
    // Nothing was printed to standard output, so FinishOutput is not needed.
    return kExitOk;
}

int RunTrack(const Arguments& arguments) {
    const auto parsed = Parse(arguments, {}, {"--gsensor"});
    if (!parsed || parsed->positional.size() != 1) {
        return Usage();
    }
    const std::string& path = parsed->positional[0];
    RecordingInfo info;
    // Any nonzero result rejects the file before telemetry is read.
    if (AviRecordingReader().ReadRecording(path, &info) != 0) {
        return Fail("not a usable recording: " + path);
    }
    const std::optional<TelemetryPayloads> payloads =
        ReadTelemetryPayloads(path, info, Payloads::GpsAndGSensor);
    if (!payloads) {
        return Fail("cannot read " + path);
    }
    if (parsed->options.count("--gsensor") != 0) {
        const std::optional<double> perMs =
            GSensorSamplesPerMs(info.gsensorRateWord, info.gsensorSize, info.lengthMs);
        std::cout << "time_ms,x_g,y_g,z_g\n";
        // Without a known rate only the header is printed; integer division drops a trailing
        // partial sample.
        const std::size_t count = perMs ? payloads->gsensor.size() / GSensorSample::kSize : 0;
        for (std::size_t j = 0; j < count; ++j) {
            const GSensorSample sample =
                GSensorSample::Decode(payloads->gsensor.data() + j * GSensorSample::kSize);
            // Time is the sample index over samples per millisecond: at 0.01 per ms, sample 25
            // prints 2500.
            std::cout << FormatFixed(j / *perMs, 0) << ','
                      << FormatFixed(GSensorValueInG(sample.x, info.gsensorRateWord), 4) << ','
                      << FormatFixed(GSensorValueInG(sample.y, info.gsensorRateWord), 4) << ','
                      << FormatFixed(GSensorValueInG(sample.z, info.gsensorRateWord), 4) << '\n';
        }
        return FinishOutput();
    }
    std::cout << "time_ms,latitude,longitude,altitude,speed_kmh,heading_degrees\n";
    // Records are spaced evenly, so at 5 records per second record 7 prints 1400 ms.
    const int perSecond = GpsRecordsPerSecond(info.gpsRateWord);
    for (std::size_t i = 0; i < GpsRecordCount(payloads->gps.size()); ++i) {
        const GpsRecord record = GpsRecordAt(payloads->gps, i);
        // Fixes off the globe are skipped, but i still counts them, so the times of later rows
        // stay on their own record's slot.
        if (const auto point = WorldPointOf(record)) {
            std::cout << i * 1000 / perSecond << ',' << FormatFixed6(point->latitude) << ','
                      << FormatFixed6(point->longitude) << ',' << record.altitude << ','
                      << record.speedKmh << ',' << record.HeadingDegrees() << '\n';
        }
    }
    return FinishOutput();
}

}  // namespace tavrel::cli
