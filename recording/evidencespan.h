#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runevents.h"

namespace tavrel {

// The stretch of a run an evidence package holds: the incident with the
// time asked for before and after it, cut short where the run begins or
// ends (a recording of another run is never taken in), and the recordings
// that cover it.
struct EvidenceSpan {
    // In ms of the run's playing time; toMs lies past fromMs.
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
    std::uint64_t incidentSpanMs = 0;
    bool cutShortAtRunStart = false;
    bool cutShortAtRunEnd = false;
    bool otherRunLeftOut = false;

    // Indexes into the run of the recordings the span overlaps, in order,
    // and where each recording of the run starts in its playing time.
    std::vector<std::size_t> recordings;
    std::vector<std::uint64_t> runOffsetsMs;

    bool Holds(std::uint64_t runMs) const { return runMs >= fromMs && runMs < toMs; }
};

// Nothing, with the reason in `error`, when the run is empty or the incident
// lies past its end.
std::optional<EvidenceSpan> ChooseEvidenceSpan(const std::vector<RunEventSource>& run,
                                               std::uint64_t atMs, std::uint64_t beforeMs,
                                               std::uint64_t afterMs, bool runBeforeThis,
                                               bool runAfterThis, std::string& error);

}  // namespace tavrel
