// evidence: a BagIt package of an incident and its report.

#include <iostream>

#include "catalogevidence.h"
#include "commands.h"
#include "recordingcatalog.h"

namespace tavrel::cli {

// Needs a folder plus --run, --at and -o. --before and --after default to 60 seconds, and --preset
// defaults to "car". FindRun locates the run in the folder's catalog, and the request is built for
// that run. The package is then written with its progress on standard error, and the destination
// the result reports is printed.
int RunEvidence(const Arguments& arguments, const EvidenceReportWriter& writeReport) {
    const auto parsed =
        Parse(arguments, {"--run", "--at", "--before", "--after", "--preset", "-o"}, {});
    if (!parsed || parsed->positional.size() != 1 || parsed->options.count("--run") == 0 ||
        parsed->options.count("--at") == 0 || parsed->options.count("-o") == 0) {
        return Usage();
    }
    // Returns the value given, or the default. The empty defaults for --run and --at would fail to
    // parse, but both options are required above anyway.
    const auto option = [&](const std::string& name, const std::string& otherwise) {
        const auto found = parsed->options.find(name);
        return found == parsed->options.end() ? otherwise : found->second;
    };
    const std::optional<int> runNumber = ParseRunNumber(option("--run", ""));
    const std::optional<std::uint64_t> atMs = ParseSecondsAsMs(option("--at", ""));
    const std::optional<std::uint64_t> beforeMs = ParseSecondsAsMs(option("--before", "60"));
    const std::optional<std::uint64_t> afterMs = ParseSecondsAsMs(option("--after", "60"));
    const HarshEventPreset* preset = FindHarshEventPreset(option("--preset", "car"));
    if (!runNumber || !atMs || !beforeMs || !afterMs || preset == nullptr) {
        return Usage();
    }

    RecordingCatalog catalog;
    const std::optional<std::size_t> run = FindRun(parsed->positional[0], *runNumber, catalog);
    if (!run) {
        return kExitFailure;
    }
    EvidenceRequest request = EvidenceRequestForRun(catalog, *run, *atMs, *beforeMs, *afterMs);
    request.preset = preset;
    request.destination = parsed->options.at("-o");

    // The lambda limits the ProgressLine's lifetime, so its destructor ends the progress line
    // before either a failure message or the destination is printed.
    const EvidenceResult result = [&] {
        ProgressLine line(request.destination);
        return MakeEvidencePackage(request, writeReport, [&](const EvidenceProgress& progress) {
            line.Show(progress.doneBytes, progress.totalBytes);
        });
    }();
    if (!result.ok) {
        return Fail(result.error);
    }
    std::cout << result.destination << '\n';
    return FinishOutput();
}

}  // namespace tavrel::cli
