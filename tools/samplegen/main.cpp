/*
 * Command-line front end for the sample generator. Run takes the command and output path from the
 * first two arguments and checks the remaining "--name value" pairs against the set that command
 * accepts. It fills the generator's option struct with range-checked values, calls the matching
 * generator and prints what was written. Any bad input is raised as UsageError, which main turns
 * into exit status 2 with the usage text; other exceptions give status 1. Only "recording" edits
 * its output between steps: fixes are shifted in the recipe before the RIFF tree is built, and a
 * declared size is set on the built tree before it is serialized.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "benchfolder.h"
#include "labelleddrive.h"
#include "samplegen.h"

namespace {

namespace sg = tavrel::samplegen;

// Printed to standard error after the message of any UsageError.
constexpr const char* kUsage =
    "usage:\n"
    "  tavrel-samplegen folder OUTDIR [--width W --height H --fps F]\n"
    "      an SD card's worth of recordings, including files a viewer must reject\n"
    "  tavrel-samplegen recording OUT.AVI [--seconds N --width W --height H --fps F\n"
    "      --gps-rate R --start \"YYYY-MM-DD HH:MM:SS\" --hard-brake S --seed N\n"
    "      --declare ID=SIZE --shift-fixes DLAT,DLON]\n"
    "      one recording of a drive through the city; --declare writes SIZE (up to\n"
    "      4294967295) into the size field of its first ID chunk or list, as a\n"
    "      damaged recording carries it; --shift-fixes moves every GPS fix by the\n"
    "      given degrees, off the globe too (up to 400 degrees either way)\n"
    "  tavrel-samplegen bench-folder OUTDIR --count N [--fps F --width W --height H]\n"
    "      N consecutive one-minute recordings in 100MEDIA/, 101MEDIA/, ... (500 each;\n"
    "      defaults 160x120 at 1 frame/s)\n";

// Raised for anything wrong on the command line, so main can tell it from generator failures and
// add the usage text.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts the text only if std::stol consumes all of it and the value lies in [low, high]; a parse
// exception sets used to 0 so it falls into the same error. For example "12x" stops after two
// characters and is rejected, and "70" for --fps (1 to 60) is out of range.
int ParseInt(const std::string& option, const std::string& text, int low, int high) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || value < low || value > high) {
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return static_cast<int>(value);
}

sg::WallClock ParseClock(const std::string& text) {
    sg::WallClock c;
    char tail = 0;
    // Exactly six fields must match; any trailing character fills tail and makes sscanf return 7,
    // which is rejected like a short match.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &c.year, &c.month, &c.day, &c.hour,
                    &c.minute, &c.second, &tail) != 6 ||
        c.year < 2000 || c.year > 2255 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 ||
        c.hour > 23 || c.minute > 59 || c.second > 59 || c.Plus(0).day != c.day) {
        throw UsageError("--start needs \"YYYY-MM-DD HH:MM:SS\" (a year from 2000 to 2255)");
    }
    return c;
}

// "--name value" pairs after the command's positional argument.
std::map<std::string, std::string> ParseOptions(const std::vector<std::string>& args,
                                                const std::set<std::string>& known) {
    std::map<std::string, std::string> options;
    // Steps two at a time, so every even position must be a known option name and the next one its
    // value; a repeated option keeps its last value because it overwrites the map entry.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (!known.contains(args[i])) {
            throw UsageError("unknown option " + args[i]);
        }
        if (i + 1 >= args.size()) {
            throw UsageError(args[i] + " needs a value");
        }
        options[args[i]] = args[i + 1];
    }
    return options;
}

// An absent option yields fallback without any range check; a present one must parse inside [low,
// high].
int OptionOr(const std::map<std::string, std::string>& options, const std::string& name,
             int fallback, int low, int high) {
    const auto it = options.find(name);
    return it == options.end() ? fallback : ParseInt(name, it->second, low, high);
}

// "ID=SIZE": a four-character chunk identifier or list type and the size to
// declare for it.
std::pair<std::string, std::uint32_t> ParseDeclaredSize(const std::string& text) {
    // The '=' must sit at index 4, so the ID is exactly four characters; a missing '=' leaves size
    // empty and fails the same test. A leading '-' is refused because std::stoull would wrap a
    // negative number to a large unsigned one. "LIST=4294967295" passes, "LIST=4294967296" is over
    // the 32-bit limit.
    const std::string::size_type equals = text.find('=');
    const std::string size = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(size, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (equals != 4 || size.empty() || used != size.size() || size.front() == '-' ||
        value > 0xFFFFFFFFull) {
        throw UsageError("--declare needs ID=SIZE: four characters and a size up to 4294967295");
    }
    return {text.substr(0, 4), static_cast<std::uint32_t>(value)};
}

// "DLAT,DLON": degrees to move every fix by.
std::pair<double, double> ParseShift(const std::string& text) {
    double latitude = 0;
    double longitude = 0;
    char tail = 0;
    // The %c tail rejects trailing text as in ParseClock; the negated comparisons also reject NaN,
    // for which both <= tests are false.
    if (std::sscanf(text.c_str(), "%lf,%lf%c", &latitude, &longitude, &tail) != 2 ||
        !(std::fabs(latitude) <= 400) || !(std::fabs(longitude) <= 400)) {
        throw UsageError("--shift-fixes needs DLAT,DLON: two numbers of degrees up to 400");
    }
    return {latitude, longitude};
}

// A raw coordinate (degrees * 100 + minutes, signed as a whole) moved by some
// degrees, in the camera's layout.
double ShiftRaw(double raw, double degrees) {
    // Splits the raw value into whole degrees and minutes, converts to decimal degrees, adds the
    // shift and rebuilds degrees and minutes. trunc rounds toward zero, so a negative raw keeps
    // both parts negative: 5130.5 shifted by 1 gives 51 + 30.5/60 + 1 = 52.50833 degrees, back to
    // 5230.5, and -5130.5 shifted by -1 gives -5230.5.
    const double whole = std::trunc(raw / 100);
    const double moved = whole + (raw - whole * 100) / 60 + degrees;
    const double movedWhole = std::trunc(moved);
    return movedWhole * 100 + (moved - movedWhole) * 60;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        throw UsageError("missing command or output path");
    }
    // args holds argv without the program name: the command, the output path, then the option
    // pairs.
    const std::string& command = args[0];
    const std::filesystem::path out = args[1];
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    // Timing covers only the chosen command and goes to standard error, so standard output carries
    // just the written paths or summary.
    const auto started = std::chrono::steady_clock::now();

    if (command == "folder") {
        const auto options = ParseOptions(rest, {"--width", "--height", "--fps"});
        sg::SampleFolderOptions folder;
        folder.width = OptionOr(options, "--width", folder.width, 16, 4096);
        folder.height = OptionOr(options, "--height", folder.height, 16, 4096);
        folder.framesPerSecond = OptionOr(options, "--fps", folder.framesPerSecond, 1, 60);
        const sg::SampleFolderReport report = sg::MakeSampleFolder(out, folder);
        // Each written path is printed with whether a viewer should accept or reject it.
        for (const auto& path : report.accepted) {
            std::cout << "accepted " << path.string() << '\n';
        }
        for (const auto& path : report.rejected) {
            std::cout << "rejected " << path.string() << '\n';
        }
    } else if (command == "recording") {
        const auto options =
            ParseOptions(rest, {"--seconds", "--width", "--height", "--fps", "--gps-rate",
                                "--start", "--hard-brake", "--seed", "--declare", "--shift-fixes"});
        sg::DriveSpec drive;
        // --seconds is parsed before --hard-brake, whose upper bound drive.seconds - 1 keeps the
        // brake inside the recording.
        drive.seconds = OptionOr(options, "--seconds", drive.seconds, 1, 3600);
        drive.width = OptionOr(options, "--width", drive.width, 16, 4096);
        drive.height = OptionOr(options, "--height", drive.height, 16, 4096);
        drive.framesPerSecond = OptionOr(options, "--fps", drive.framesPerSecond, 1, 60);
        drive.gpsRecordsPerSecond =
            OptionOr(options, "--gps-rate", drive.gpsRecordsPerSecond, 1, 50);
        // The seed defaults to 1 rather than DriveSpec's own value, and its range fits the int
        // that ParseInt returns.
        drive.routeSeed = static_cast<std::uint32_t>(OptionOr(options, "--seed", 1, 0, 1 << 30));
        if (const auto it = options.find("--start"); it != options.end()) {
            drive.driveStart = ParseClock(it->second);
        }
        if (options.contains("--hard-brake")) {
            drive.hardBrakeAtSecond = OptionOr(options, "--hard-brake", 0, 0, drive.seconds - 1);
        }
        sg::RecordingRecipe recipe = sg::MakeDrivingRecording(drive);
        // Shifting the recipe's fixes before BuildRecording puts the moved coordinates into the
        // encoded gps0 records.
        if (const auto it = options.find("--shift-fixes"); it != options.end()) {
            const auto [latitude, longitude] = ParseShift(it->second);
            for (sg::GpsFix& fix : recipe.gps) {
                fix.latitudeRaw = ShiftRaw(fix.latitudeRaw, latitude);
                fix.longitudeRaw = ShiftRaw(fix.longitudeRaw, longitude);
            }
        }
        sg::RiffNode recording = sg::BuildRecording(recipe);
        // --declare acts on the built tree by setting declaredSize on the node Find returns; an ID
        // the tree lacks is a usage error.
        if (const auto it = options.find("--declare"); it != options.end()) {
            const auto [id, size] = ParseDeclaredSize(it->second);
            sg::RiffNode* element = recording.Find(id);
            if (element == nullptr) {
                throw UsageError("--declare: the recording holds no " + id);
            }
            element->declaredSize = size;
        }
        sg::WriteFile(out, recording.Serialize());
        std::cout << out.string() << '\n';
    } else if (command == "bench-folder") {
        const auto options = ParseOptions(rest, {"--count", "--fps", "--width", "--height"});
        // --count has no default, so its absence is reported here and the fallback 0 passed below
        // is never used.
        if (!options.contains("--count")) {
            throw UsageError("bench-folder needs --count");
        }
        sg::BenchFolderOptions bench;
        bench.count = OptionOr(options, "--count", 0, 1, 9999);
        bench.width = OptionOr(options, "--width", bench.width, 16, 4096);
        bench.height = OptionOr(options, "--height", bench.height, 16, 4096);
        bench.framesPerSecond = OptionOr(options, "--fps", bench.framesPerSecond, 1, 60);
        // count is at least 1, so written is never empty and front() and back() name the first and
        // last media folders.
        const auto written = sg::MakeBenchFolder(out, bench);
        std::cout << written.size() << " recordings in " << out.string() << " ("
                  << written.front().parent_path().filename().string() << " to "
                  << written.back().parent_path().filename().string() << ")\n";
    } else if (command == "labelled-card") {
        const auto options = ParseOptions(rest, {"--drives", "--recordings", "--seed"});
        sg::LabelledCardOptions card;
        card.drives = OptionOr(options, "--drives", card.drives, 1, 99);
        card.recordingsPerDrive =
            OptionOr(options, "--recordings", card.recordingsPerDrive, 1, 999);
        card.seed = static_cast<std::uint32_t>(OptionOr(options, "--seed", 1, 0, 1 << 30));
        const sg::LabelledCard written = sg::MakeLabelledCard(out, card);
        std::size_t distractors = 0;
        // Distractors are counted so the summary can report real events and distractors
        // separately.
        for (const auto& [file, label] : written.labels) {
            distractors += label.distractor ? 1 : 0;
        }
        std::cout << written.files.size() << " recordings, " << written.labels.size() - distractors
                  << " events and " << distractors << " distractors labelled in "
                  << written.labelFile.string() << '\n';
    } else {
        throw UsageError("unknown command " + command);
    }
    std::cerr << "done in " << SecondsSince(started) << " s\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "tavrel-samplegen: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tavrel-samplegen: " << e.what() << '\n';
        return 1;
    }
}
