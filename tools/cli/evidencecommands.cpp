// evidence: a BagIt package of an incident and its report.

#include <iostream>

#include "commands.h"
#include "recordingcatalog.h"
#include "recordingname.h"

namespace tavrel::cli {

namespace {

// Calendar seconds at the start of a run and at its end.
std::int64_t RunStart(const RecordingCatalog& catalog, const RecordingGroup& group) {
    return catalog.Files()[static_cast<std::size_t>(group.first)].info.startTime;
}
std::int64_t RunEnd(const RecordingCatalog& catalog, const RecordingGroup& group) {
    return RunStart(catalog, group) + static_cast<std::int64_t>(group.totalLengthMs / 1000);
}

}  // namespace

int RunEvidence(const Arguments& arguments, const EvidenceReportWriter& writeReport) {
    const auto parsed =
        Parse(arguments, {"--run", "--at", "--before", "--after", "--preset", "-o"}, {});
    if (!parsed || parsed->positional.size() != 1 || parsed->options.count("--run") == 0 ||
        parsed->options.count("--at") == 0 || parsed->options.count("-o") == 0) {
        return Usage();
    }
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
    EvidenceRequest request;
    const RecordingGroup& group = catalog.Groups()[*run];
    for (int index = group.first; index < group.first + group.count; ++index) {
        const RecordingEntry& entry = catalog.Files()[static_cast<std::size_t>(index)];
        request.run.push_back(
            {index, catalog.PathOf(index), entry.info, (entry.lockFlags & LOCK_EVENT) != 0});
    }
    request.atMs = *atMs;
    request.beforeMs = *beforeMs;
    request.afterMs = *afterMs;
    // Another run is left out only when the time asked reaches into it, not
    // whenever the card holds one before or after.
    const auto& groups = catalog.Groups();
    const std::int64_t incidentTime =
        RunStart(catalog, group) + static_cast<std::int64_t>(*atMs / 1000);
    request.runBeforeThis = *run > 0 && incidentTime - static_cast<std::int64_t>(*beforeMs / 1000) <
                                            RunEnd(catalog, groups[*run - 1]);
    request.runAfterThis =
        *run + 1 < groups.size() && incidentTime + static_cast<std::int64_t>(*afterMs / 1000) >
                                        RunStart(catalog, groups[*run + 1]);
    request.preset = preset;
    request.destination = parsed->options.at("-o");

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
