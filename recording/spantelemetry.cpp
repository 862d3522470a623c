/*
 * Builds the telemetry of an evidence span out of a whole run and hands it out as evidence facts,
 * events JSON or CSV. The constructor reads and scans every recording of the run and analyses them
 * together. It then keeps, for each recording the span lists, its decoded telemetry and the harsh
 * events whose peaks fall in the span. Times move between three frames: a recording's playing
 * time, the run's (recording time plus the recording's run offset) and the span's (run time minus
 * the span's start). FillFacts gathers the span's track, samples and events, then FillIncident
 * places the incident among them.
 */
#include "spantelemetry.h"

#include <algorithm>
#include <optional>

#include "calendartime.h"
#include "decimaltext.h"
#include "drivejson.h"
#include "telemetryfile.h"

namespace tavrel {

namespace {

// Empty when the recording's start is unknown (0). Otherwise whole seconds go into the calendar
// time and the rest into milliseconds: 2'345 ms gives start + 2 s with 345 ms.
std::string UtcAt(const RecordingInfo& info, std::uint32_t recordingMs) {
    return info.startTime == 0 ? std::string()
                               : FormatUtcIsoTime(info.startTime + recordingMs / 1000,
                                                  static_cast<int>(recordingMs % 1000));
}

// A name as one CSV field: quoted when it holds a separator or a quote.
std::string CsvField(const std::string& text) {
    // Plain names pass unchanged. A quote inside a quoted field is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// The gap between two unsigned values, taken either way round so it never wraps below zero.
std::uint64_t Distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

SpanTelemetry::SpanTelemetry(const std::vector<RunEventSource>& run, const EvidenceSpan& span,
                             const HarshEventPreset& preset)
    : m_span(span) {
    // Pointers into scanned are taken only in the second loop, once every element is in place, so
    // no growth can move what they point at.
    std::vector<ScannedTelemetry> scanned;
    scanned.reserve(run.size());
    std::vector<RecordingToAnalyse> toAnalyse;
    for (const RunEventSource& source : run) {
        // An unreadable file gives empty payloads but still takes its place. That keeps run,
        // scanned and the analysis indexed alike.
        const TelemetryPayloads payloads =
            ReadTelemetryPayloads(source.path, source.info, Payloads::GpsAndGSensor)
                .value_or(TelemetryPayloads{});
        scanned.emplace_back(source.info, payloads, TelemetryToKeep::StatisticsAndEvents);
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        toAnalyse.push_back({&run[i].info, nullptr, run[i].recordingIndex, &scanned[i]});
    }
    // analysis.recordings is indexed like run. The loop below relies on that when it reads it by
    // the span's indices.
    RunAnalysis analysis = DriveAnalysis(preset).AnalyseRun(toAnalyse, 0);
    // span.recordings holds indices into run, and span.runOffsetsMs is read by the same index to
    // give each recording's start in the run.
    for (const std::size_t i : span.recordings) {
        Piece piece{&run[i], span.runOffsetsMs[i], scanned[i].telemetry.Decoded(), {}};
        for (const HarshEvent& event : analysis.recordings[i].events) {
            // An event is kept when its peak lies in the span, even if its start or end lies
            // outside.
            if (InSpan(piece, event.peakMs)) {
                piece.events.push_back(event);
            }
        }
        m_pieces.push_back(std::move(piece));
    }
}

void SpanTelemetry::FillFacts(EvidenceFacts& facts) const {
    for (const Piece& piece : m_pieces) {
        // Everything goes out in span time. Fixes and samples outside the span are dropped, and
        // samples not marked usable are never taken.
        for (const TimedFix& fix : piece.telemetry.Fixes()) {
            if (InSpan(piece, fix.timeMs)) {
                facts.track.push_back({SpanMs(piece, fix.timeMs), fix.point, fix.speedKmh});
            }
        }
        for (const TimedAcceleration& sample : piece.telemetry.Samples()) {
            if (sample.usable && InSpan(piece, sample.timeMs)) {
                facts.samples.push_back(
                    {SpanMs(piece, sample.timeMs), sample.g.x, sample.g.y, sample.g.z});
            }
        }
        // A locked recording is marked whole, start to end, whatever part of it the span covers.
        if (piece.source->lockedByCamera) {
            facts.events.push_back(LockedRecordingEvent(*piece.source, piece.telemetry));
        }
        for (const HarshEvent& event : piece.events) {
            facts.events.push_back(RunEventOf(event, *piece.source, piece.telemetry));
        }
    }
    // hasGps follows the track as filled, so a run with fixes only outside the span reports none.
    facts.hasGps = !facts.track.empty();
    FillIncident(facts);
}

void SpanTelemetry::FillIncident(EvidenceFacts& facts) const {
    // incidentMs is in span time, for the track. incidentRunMs is in run time, for the pieces and
    // events.
    const std::uint64_t incidentMs = m_span.incidentSpanMs;
    const std::uint64_t incidentRunMs = m_span.fromMs + incidentMs;
    for (const Piece& piece : m_pieces) {
        // The incident time comes from a recording whose run interval holds the incident and whose
        // start is known, in whole seconds after that start. An offset of 60'000 and an incident
        // at run 61'500 give start + 1; with no such recording, incidentTime is left as it was.
        if (incidentRunMs >= piece.runOffsetMs &&
            incidentRunMs < piece.runOffsetMs + piece.source->info.lengthMs &&
            piece.source->info.startTime != 0) {
            facts.incidentTime =
                piece.source->info.startTime +
                static_cast<std::int64_t>((incidentRunMs - piece.runOffsetMs) / 1000);
        }
    }

    const EvidenceTrackPoint* nearest = nullptr;
    const EvidenceTrackPoint* before = nullptr;
    const EvidenceTrackPoint* after = nullptr;
    // Only points within kNearIncidentMs count. In the order the track was built, before ends as
    // the last point found at or before the incident and after as the first found at or after it.
    // On a tie for nearest, the earlier point stays.
    for (const EvidenceTrackPoint& point : facts.track) {
        if (Distance(point.spanMs, incidentMs) > kNearIncidentMs) {
            continue;
        }
        if (nearest == nullptr ||
            Distance(point.spanMs, incidentMs) < Distance(nearest->spanMs, incidentMs)) {
            nearest = &point;
        }
        if (point.spanMs <= incidentMs) {
            before = &point;
        }
        if (point.spanMs >= incidentMs && after == nullptr) {
            after = &point;
        }
    }
    if (nearest != nullptr) {
        facts.incidentPlace = nearest->point;
    }

    // The harsh events under way at the incident tell its force, and the
    // speeds they were measured between.
    const RunEvent* first = nullptr;
    const RunEvent* last = nullptr;
    // Each event is paired with its piece by recording index, so that piece's offset turns its
    // times into run time. Locked-recording marks are left out.
    for (const Piece& piece : m_pieces) {
        for (const RunEvent& event : facts.events) {
            if (event.kind == RunEventKind::LockedRecording ||
                event.recordingIndex != piece.source->recordingIndex) {
                continue;
            }
            const std::uint64_t startRunMs = piece.runOffsetMs + event.startMs;
            const std::uint64_t endRunMs = piece.runOffsetMs + event.endMs;
            // The event's interval, widened by kNearIncidentMs on each side, must hold the
            // incident: an event ending at run 10'000 still counts for an incident at 11'500.
            if (incidentRunMs + kNearIncidentMs >= startRunMs &&
                incidentRunMs <= endRunMs + kNearIncidentMs) {
                // first is the first matching event met and last the last one, in the order of the
                // pieces and then of facts.events.
                first = first == nullptr ? &event : first;
                last = &event;
                // peakG takes the largest matching peak and is left as it was when nothing
                // matches.
                facts.peakG = std::max(facts.peakG.value_or(0), event.peakG);
            }
        }
    }
    // Each speed prefers the matched events' own measurement: before from the first event, after
    // from the last. Failing that, it takes the speed of the near track point on that side of the
    // incident, and otherwise nothing.
    facts.speedBeforeKmh = first != nullptr && first->speedBeforeKmh ? first->speedBeforeKmh
                           : before != nullptr ? std::optional(before->speedKmh)
                                               : std::nullopt;
    facts.speedAfterKmh = last != nullptr && last->speedAfterKmh ? last->speedAfterKmh
                          : after != nullptr                     ? std::optional(after->speedKmh)
                                                                 : std::nullopt;
}

// originalNames is indexed like the pieces, the span's recordings in order, so it needs at least
// one name per piece.
nlohmann::json SpanTelemetry::EventsJson(const std::vector<std::string>& originalNames) const {
    nlohmann::json events = nlohmann::json::array();
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        for (const HarshEvent& event : m_pieces[i].events) {
            events.push_back(EventJson(originalNames[i], event));
        }
    }
    return events;
}

// Each line carries the kind, span time, quoted name, recording time and UTC (empty without a
// start time). Then come either the fix's position and speed or the sample's three axes, with the
// other three columns left empty.
std::string SpanTelemetry::Csv(const std::vector<std::string>& originalNames) const {
    std::string csv =
        "kind,span_ms,recording,recording_ms,utc,latitude,longitude,speed_kmh,"
        "x_g,y_g,z_g\n";
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces[i];
        const RecordingInfo& info = piece.source->info;
        const std::string name = CsvField(originalNames[i]);
        const auto lineStart = [&](const char* kind, std::uint32_t recordingMs) {
            return std::string(kind) + ',' + std::to_string(SpanMs(piece, recordingMs)) + ',' +
                   name + ',' + std::to_string(recordingMs) + ',' + UtcAt(info, recordingMs) + ',';
        };
        // Fixes and samples merged by time, a fix first at the same time.
        const std::vector<TimedFix>& fixes = piece.telemetry.Fixes();
        const std::vector<TimedAcceleration>& samples = piece.telemetry.Samples();
        std::size_t f = 0;
        std::size_t s = 0;
        // A two-way merge: a fix goes first when the samples are used up or its time is not later
        // than the next sample's. Fixes at 0 and 1'000 with samples at 0 and 500 come out as fix
        // 0, sample 0, sample 500, fix 1'000. Entries outside the span still advance their index.
        while (f < fixes.size() || s < samples.size()) {
            if (f < fixes.size() && (s == samples.size() || fixes[f].timeMs <= samples[s].timeMs)) {
                const TimedFix& fix = fixes[f++];
                if (InSpan(piece, fix.timeMs)) {
                    // Coordinates get six decimals and speed one; the G values below get four.
                    csv += lineStart("fix", fix.timeMs) + FormatFixed6(fix.point.latitude) + ',' +
                           FormatFixed6(fix.point.longitude) + ',' + FormatFixed(fix.speedKmh, 1) +
                           ",,,\n";
                }
                continue;
            }
            const TimedAcceleration& sample = samples[s++];
            if (sample.usable && InSpan(piece, sample.timeMs)) {
                csv += lineStart("sample", sample.timeMs) + ",,," + FormatFixed(sample.g.x, 4) +
                       ',' + FormatFixed(sample.g.y, 4) + ',' + FormatFixed(sample.g.z, 4) + '\n';
            }
        }
    }
    return csv;
}

}  // namespace tavrel
