// How tavrel-cli hands its evidence command to the program that can draw
// the report.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "commands.h"

namespace tavrel::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEvidenceProgram = "tavrel-evidence";

// Where the evidence program may be: beside tavrel-cli in the build tree,
// and in lib/tavrel/ of the prefix tavrel-cli is installed under.
std::vector<fs::path> EvidenceProgramPlaces() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const fs::path folder = self.parent_path();
    return {folder / kEvidenceProgram, folder.parent_path() / "lib" / "tavrel" / kEvidenceProgram};
}

}  // namespace

int HandOverEvidence(const Arguments& arguments) {
    for (const fs::path& program : EvidenceProgramPlaces()) {
        if (access(program.c_str(), X_OK) != 0) {
            continue;
        }
        std::vector<char*> argv;
        std::string programPath = program.string();
        argv.push_back(programPath.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(programPath.c_str(), argv.data());
        return Fail("cannot run " + programPath + ": " + std::strerror(errno));
    }
    return Fail(std::string("evidence needs ") + kEvidenceProgram +
                ", which draws the report with Qt; this build has none (a build of the core "
                "alone)");
}

}  // namespace tavrel::cli
