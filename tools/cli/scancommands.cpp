// info and scan: what the viewer reads from recordings and folders, as JSON.

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "avirecordingreader.h"
#include "commands.h"
#include "recordingcatalog.h"

namespace tavrel::cli {

namespace {

using nlohmann::json;

constexpr std::size_t kOutputBufferBytes = 64 * 1024;

// Replace rather than reject bytes that are not UTF-8: a file name from a
// FAT card may carry any of them.
std::string Text(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Print(const json& object) {
    std::cout << Text(object) << '\n';
}

json InfoJson(const std::string& path) {
    json object = {{"file", path}};
    RecordingInfo info;
    AviRecordingReader reader;
    const bool usable = reader.ReadRecording(path, &info) == 0;
    object["usable"] = usable;
    if (usable) {
        object["gpsOffset"] = info.gpsOffset;
        object["gpsSize"] = info.gpsSize;
        object["gsensorOffset"] = info.gsensorOffset;
        object["gsensorSize"] = info.gsensorSize;
        object["videoWidth"] = info.videoWidth;
        object["videoHeight"] = info.videoHeight;
        object["startTime"] = info.startTime;
        object["lengthSeconds"] = info.lengthSeconds;
        object["lengthMs"] = info.lengthMs;
        object["fileSize"] = info.fileSize;
        object["gpsRateWord"] = info.gpsRateWord;
        object["gsensorRateWord"] = info.gsensorRateWord;
    }
    return object;
}

// The scan as one JSON object, written a group and a recording at a time: a
// card of thousands of recordings is never held as one document. The keys
// come in the order a json object keeps them, so the text is the same.
void PrintScan(const RecordingCatalog& catalog) {
    std::cout << "{\"files\":[";
    const char* separator = "";
    for (const FileRow& row : catalog.FileRows()) {
        const RecordingEntry& recording = catalog.Files()[row.recordingIndex];
        std::cout << separator
                  << Text({{"index", row.recordingIndex},
                           {"group", row.groupNumber},
                           {"indexInGroup", row.indexInGroup},
                           {"name", recording.name},
                           {"relativeFolder", recording.relativeFolder},
                           {"startTime", recording.info.startTime},
                           {"lengthMs", recording.info.lengthMs},
                           {"fileSize", recording.info.fileSize},
                           {"lockFlags", recording.lockFlags}});
        separator = ",";
    }
    std::cout << "],\"groups\":[";
    separator = "";
    for (const RecordingGroup& group : catalog.Groups()) {
        const RecordingInfo& first = catalog.Files()[group.first].info;
        std::cout << separator
                  << Text({{"number", group.number},
                           {"first", group.first},
                           {"count", group.count},
                           {"totalLengthMs", group.totalLengthMs},
                           {"totalSize", group.totalSize},
                           {"lockFlags", group.lockFlags},
                           {"resolution", ResolutionName(first.videoWidth, first.videoHeight)},
                           {"startTime", first.startTime}});
        separator = ",";
    }
    std::cout << "],\"hasGps\":" << Text(catalog.HasGps())
              << ",\"scanned\":" << Text(catalog.ScanCount())
              << ",\"unreadableFolders\":" << Text(catalog.UnreadableFolders()) << "}\n";
}

}  // namespace

int RunInfo(const Arguments& arguments) {
    if (arguments.empty()) {
        return Usage();
    }
    for (const std::string& file : arguments) {
        Print(InfoJson(file));
    }
    return FinishOutput();
}

int RunScan(const Arguments& arguments) {
    if (arguments.size() != 1) {
        return Usage();
    }
    RecordingCatalog catalog;
    const int found = catalog.FillFromFolder(arguments[0]);
    // An unreadable folder must not pass for an empty one: each is named,
    // and the status says the card was not read whole.
    for (const std::string& folder : catalog.UnreadableFolders()) {
        std::cerr << "tavrel-cli: cannot list folder: " << folder << '\n';
    }
    if (found == 0) {
        if (catalog.UnreadableFolders().empty()) {
            std::cerr << "tavrel-cli: no such folder: " << arguments[0] << '\n';
        }
        return kExitFailure;
    }
    // Written in pieces of a size that keeps the writes few for a big card;
    // the buffer lives as long as standard output.
    static char outputBuffer[kOutputBufferBytes];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    PrintScan(catalog);
    const int status = FinishOutput();
    return catalog.UnreadableFolders().empty() ? status : kExitFailure;
}

}  // namespace tavrel::cli
