/*
 * Chooses the stretch of a run for a package. The recordings' lengths are summed to give each
 * one's offset and the run's length. The requested window around the incident is then clamped to
 * the run, and the recordings that overlap it are collected.
 */
#include "evidencespan.h"

#include <algorithm>

namespace tavrel {

std::optional<EvidenceSpan> ChooseEvidenceSpan(const std::vector<RunEventSource>& run,
                                               std::uint64_t atMs, std::uint64_t beforeMs,
                                               std::uint64_t afterMs, bool runBeforeThis,
                                               bool runAfterThis, std::string& error) {
    EvidenceSpan span;
    std::uint64_t runLengthMs = 0;
    for (const RunEventSource& recording : run) {
        span.runOffsetsMs.push_back(runLengthMs);
        runLengthMs += recording.info.lengthMs;
    }
    if (runLengthMs == 0) {
        error = "the run holds no recording to take the incident from";
        return std::nullopt;
    }
    if (atMs >= runLengthMs) {
        error = "the incident lies past the run's end";
        return std::nullopt;
    }
    // Unsigned times are compared before subtracting, so nothing wraps. For a 300000 ms run with
    // the incident at 30000 and 60000 asked for on each side, the span is 0 to 90000 and starts
    // cut short.
    span.cutShortAtRunStart = beforeMs > atMs;
    span.fromMs = span.cutShortAtRunStart ? 0 : atMs - beforeMs;
    span.cutShortAtRunEnd = afterMs > runLengthMs - atMs;
    span.toMs = span.cutShortAtRunEnd ? runLengthMs : atMs + afterMs;
    // The incident's own moment is always in the span, even when nothing is
    // asked for after it.
    span.toMs = std::max(span.toMs, atMs + 1);
    span.incidentSpanMs = atMs - span.fromMs;
    span.otherRunLeftOut =
        (span.cutShortAtRunStart && runBeforeThis) || (span.cutShortAtRunEnd && runAfterThis);
    for (std::size_t i = 0; i < run.size(); ++i) {
        const std::uint64_t startMs = span.runOffsetsMs[i];
        // Spans are half-open: for offsets 0 and 180000 and a span of 180000 to 200000, recording
        // 0 ends exactly at 180000 and is left out.
        if (startMs < span.toMs && startMs + run[i].info.lengthMs > span.fromMs) {
            span.recordings.push_back(i);
        }
    }
    return span;
}

}  // namespace tavrel
