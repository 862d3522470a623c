/*
 * Shared helpers for the test programs: scratch folders, generated recordings written to disk, UTC
 * timestamps, permission and content checks, and shell commands with their output. FreshFolder
 * keeps every folder under one per-process root, which is created on first use and removed with
 * everything in it when the process exits.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tavrel::test {

namespace {

// CTest runs every test case in a process of its own, several at a time, so
// each process works below a folder of its own and removes it when it ends.
class ScratchRoot {
public:
    ScratchRoot()
        : m_path(std::filesystem::path(::testing::TempDir()) /
                 ("tavrel-test-" + std::to_string(::getpid()))) {}
    // Uses the error_code overload, so a folder that cannot be removed at exit is left behind
    // instead of an exception being thrown from a destructor.
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

std::filesystem::path FreshFolder(const std::string& name) {
    // A function-local static is built on the first call and destroyed at program exit, so the
    // root and every folder below it go away together.
    static const ScratchRoot root;
    const std::filesystem::path folder = root.Path() / name;
    // Emptying the folder first means a second call with the same name in one process returns an
    // empty folder, not the files left by the earlier call.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string WriteRecording(const std::filesystem::path& path,
                           const samplegen::RiffNode& recording) {
    std::filesystem::create_directories(path.parent_path());
    samplegen::WriteFile(path, recording.Serialize());
    return path.string();
}

std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 2012-05-01 becomes tm_year 112 and tm_mon 4;
    // timegm then reads the fields as UTC.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(::timegm(&tm));
}

samplegen::RecordingRecipe ShortRecording(int seconds, const samplegen::WallClock& start) {
    samplegen::RecordingRecipe recipe;
    recipe.width = 160;
    recipe.height = 120;
    recipe.framesPerSecond = 1;
    recipe.frameCount = seconds;
    recipe.withAudio = false;
    recipe.clock = start;
    recipe.iditText = start.Text();
    return recipe;
}

void MakeReadOnly(const std::filesystem::path& path) {
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

bool IsWritable(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    // Appending 2>&1 makes the shell send standard error into the same pipe, so output holds both
    // streams in the order they arrived.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    result.status = ::pclose(pipe);
    return result;
}

}  // namespace tavrel::test
