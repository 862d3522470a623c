// tavrel-cli: the viewer's reading of recordings and folders, for scripts.

#include <map>
#include <string>

#include "commands.h"

int main(int argc, char** argv) {
    using namespace tavrel::cli;
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        return Help();
    }
    const Arguments arguments(argv + 2, argv + argc);
    const std::map<std::string, int (*)(const Arguments&)> commands = {
        {"info", RunInfo},     {"scan", RunScan},   {"kml", RunKml},       {"gpx", RunGpx},
        {"track", RunTrack},   {"join", RunJoin},   {"cut", RunCut},       {"backup", RunBackup},
        {"verify", RunVerify}, {"stats", RunStats}, {"events", RunEvents},
    };
    // Drawing the report needs Qt, whose start-up every other command would
    // pay for: another program makes the package.
    if (command == "evidence") {
        return HandOverEvidence(arguments);
    }
    if (const auto found = commands.find(command); found != commands.end()) {
        return found->second(arguments);
    }
    return Usage();
}
