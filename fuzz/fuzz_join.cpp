// Feeds arbitrary bytes to the joiner as a recording: whatever the bytes, a
// join and a cut must end with a file or a message, without crashing,
// hanging or reading out of bounds, and a joined file must be one the
// reader takes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "avirecordingreader.h"
#include "recordingjoiner.h"

namespace {

std::string ScratchPath(const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/tavrel-fuzz-join-" +
           std::to_string(::getpid()) + suffix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = ScratchPath(".AVI");
    static const std::string output = ScratchPath("-out.AVI");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (const bool cut : {false, true}) {
        tavrel::JoinRequest request;
        request.parts = {path, path};
        request.output = output;
        if (cut) {
            request.span = tavrel::RunSpan{500, 1500};
        }
        const tavrel::JoinResult result = tavrel::JoinRecordings(request);
        if (result.ok == !result.error.empty()) {
            std::abort();
        }
        if (result.ok && tavrel::AviRecordingReader().ReadRecording(output, nullptr) != 0) {
            std::abort();
        }
        std::remove(output.c_str());
    }
    return 0;
}
