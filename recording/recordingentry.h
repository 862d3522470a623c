#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recordinginfo.h"

namespace tavrel {

struct ScannedTelemetry;

// One usable recording of the opened folder.
struct RecordingEntry {
    int groupStart = 0;  // 1 when this recording begins a group
    std::uint32_t lockFlags = 0;
    std::string name;
    std::string rootFolder;      // the opened folder, ending with "/"
    std::string relativeFolder;  // each level followed by "/"; empty in the root
    RecordingInfo info;
    // Filled by scans that keep the telemetry (ScanFolder's keepTelemetry),
    // by the thread that read it.
    std::shared_ptr<const ScannedTelemetry> telemetry;
};

}  // namespace tavrel
