#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driveanalysis.h"
#include "drivetelemetry.h"
#include "evidencepackage.h"
#include "evidencespan.h"

namespace tavrel {

// The telemetry and events of an evidence package's span: the run is
// analysed whole (the camera's mounting is learnt over all of it), and what
// falls within the span is kept, with its times in the span, in its
// recording and in UTC.
class SpanTelemetry {
public:
    // Fixes and samples this close to the incident tell its place and
    // speeds; events this close to it are the incident's.
    static constexpr std::uint64_t kNearIncidentMs = 2'000;

    // Recordings whose files cannot be read add no telemetry.
    SpanTelemetry(const std::vector<RunEventSource>& run, const EvidenceSpan& span,
                  const HarshEventPreset& preset);

    // The track, samples and events of the span, the incident's time,
    // place, speeds and peak G, and whether there is GPS.
    void FillFacts(EvidenceFacts& facts) const;
    // The span's harsh events as `tavrel-cli events` prints them, each
    // naming its file by `originalNames` (by recording of the span).
    nlohmann::json EventsJson(const std::vector<std::string>& originalNames) const;
    // Every fix and sample of the span in time order, a line each: the
    // playing time from the span's start and in its recording, and UTC.
    std::string Csv(const std::vector<std::string>& originalNames) const;

private:
    struct Piece {
        const RunEventSource* source;
        std::uint64_t runOffsetMs;
        DriveTelemetry telemetry;
        std::vector<HarshEvent> events;  // with their peaks in the span
    };

    std::uint64_t SpanMs(const Piece& piece, std::uint32_t recordingMs) const {
        return piece.runOffsetMs + recordingMs - m_span.fromMs;
    }
    bool InSpan(const Piece& piece, std::uint32_t recordingMs) const {
        return m_span.Holds(piece.runOffsetMs + recordingMs);
    }
    void FillIncident(EvidenceFacts& facts) const;

    const EvidenceSpan& m_span;
    std::vector<Piece> m_pieces;
};

}  // namespace tavrel
