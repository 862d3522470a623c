/*
 * Reads a recording's GPS payload and, when asked, its G-sensor payload from the file, at the
 * offsets and sizes its RecordingInfo gives. A failed allocation yields empty payloads, while a
 * file that cannot be opened, or that throws a read error, yields nothing.
 */
#include "telemetryfile.h"

#include <new>

namespace tavrel {

namespace {

std::vector<std::uint8_t> ReadPayload(WindowedFile& file, std::uint64_t offset,
                                      std::uint32_t size) {
    // A zero-sized payload, one above kMaxTelemetryPayloadBytes or one running past the file's end
    // reads as empty. A short read shrinks the payload to the bytes actually read.
    if (size == 0 || size > kMaxTelemetryPayloadBytes || offset + size > file.Length()) {
        return {};
    }
    std::vector<std::uint8_t> payload(size);
    payload.resize(file.ReadAt(offset, payload.data(), payload.size()));
    return payload;
}

}  // namespace

TelemetryPayloads ReadTelemetryPayloads(WindowedFile& file, const RecordingInfo& info,
                                        Payloads which) {
    try {
        TelemetryPayloads payloads;
        payloads.gps = ReadPayload(file, info.gpsOffset, info.gpsSize);
        if (which == Payloads::GpsAndGSensor) {
            payloads.gsensor = ReadPayload(file, info.gsensorOffset, info.gsensorSize);
        }
        return payloads;
    } catch (const std::bad_alloc&) {
        return TelemetryPayloads{};
    }
}

std::optional<TelemetryPayloads> ReadTelemetryPayloads(const std::string& path,
                                                       const RecordingInfo& info, Payloads which) {
    try {
        WindowedFile file;
        if (!file.Open(path)) {
            return std::nullopt;
        }
        return ReadTelemetryPayloads(file, info, which);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

}  // namespace tavrel
