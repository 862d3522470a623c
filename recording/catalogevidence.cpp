/*
 * Builds the evidence request for one run of the catalog. It lists each of the run's recordings
 * with its catalog index, path, facts and whether it carries the event lock, and it records the
 * span asked. It then tests that span against the neighbouring runs' calendar times: a run starts
 * at its first recording's start time and lasts its total length in whole seconds.
 */
#include "catalogevidence.h"

namespace tavrel {

namespace {

// Calendar seconds at the start of a run and at its end.
std::int64_t RunStart(const RecordingCatalog& catalog, const RecordingGroup& group) {
    return catalog.Files()[static_cast<std::size_t>(group.first)].info.startTime;
}
std::int64_t RunEnd(const RecordingCatalog& catalog, const RecordingGroup& group) {
    // Whole seconds only, so 59 999 ms adds 59 s.
    return RunStart(catalog, group) + static_cast<std::int64_t>(group.totalLengthMs / 1000);
}

}  // namespace

EvidenceRequest EvidenceRequestForRun(const RecordingCatalog& catalog, std::size_t group,
                                      std::uint64_t atMs, std::uint64_t beforeMs,
                                      std::uint64_t afterMs) {
    EvidenceRequest request;
    const auto& groups = catalog.Groups();
    const RecordingGroup& run = groups[group];
    for (int index = run.first; index < run.first + run.count; ++index) {
        const RecordingEntry& entry = catalog.Files()[static_cast<std::size_t>(index)];
        request.run.push_back(
            {index, catalog.PathOf(index), entry.info, (entry.lockFlags & LOCK_EVENT) != 0});
    }
    request.atMs = atMs;
    request.beforeMs = beforeMs;
    request.afterMs = afterMs;
    const std::int64_t incidentTime =
        RunStart(catalog, run) + static_cast<std::int64_t>(atMs / 1000);
    // A neighbour counts only when the span crosses into it. With the incident at 100 s and 30 s
    // asked before, a previous run ending at 75 gives 70 < 75, which is true; one ending at
    // exactly 70 gives false. The group > 0 test keeps groups[group - 1] from being read for the
    // first run.
    request.runBeforeThis = group > 0 && incidentTime - static_cast<std::int64_t>(beforeMs / 1000) <
                                             RunEnd(catalog, groups[group - 1]);
    request.runAfterThis =
        group + 1 < groups.size() && incidentTime + static_cast<std::int64_t>(afterMs / 1000) >
                                         RunStart(catalog, groups[group + 1]);
    return request;
}

}  // namespace tavrel
