#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// A span of a run, in milliseconds from the start of its first recording.
struct RunSpan {
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
};

struct JoinRequest {
    std::vector<std::string> parts;  // consecutive recordings, in playing order
    std::string output;              // must not exist yet
    // Only this span, cut on whole frames; none: the whole run.
    std::optional<RunSpan> span;
    // The movie bytes a RIFF part holds; only tests make it smaller, to lay
    // out a small file as a large one is.
    std::uint64_t riffPartBytes = std::uint64_t{1} << 30;
    // The chunks a RIFF part holds at most, which bounds the memory its
    // index takes however small the chunks; only tests make it smaller.
    std::uint32_t riffPartChunks = std::uint32_t{1} << 20;
};

struct JoinProgress {
    std::uint64_t doneBytes = 0;
    std::uint64_t totalBytes = 0;
};

struct JoinResult {
    bool ok = false;
    std::string error;  // what went wrong, for the user, when not ok
    std::uint32_t videoFrames = 0;
    std::uint64_t fileSize = 0;
};

// Joins the recordings of a run into one recording, or cuts a span out of
// them, copying their chunks without decoding: one AVI file of any length
// (see AviWriter) whose telemetry is the parts' GPS records and G-sensor
// samples in order, where the reader finds them, so that the viewer plays it
// as one recording with its whole track and curves. Parts that differ in
// anything a single file cannot (codec, picture size, frame rate, audio
// format, telemetry rates) are refused before anything is written. The
// output appears under its name only when complete; on any failure, or when
// `stop` is set, there is no output file and the result says why. The parts
// are only read. May run on any thread; `progress` is called on it every few
// megabytes.
JoinResult JoinRecordings(const JoinRequest& request,
                          const std::function<void(const JoinProgress&)>& progress = {},
                          const std::atomic<bool>* stop = nullptr);

}  // namespace tavrel
