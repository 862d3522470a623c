/*
 * Turns the harsh-driving events found in a run of consecutive recordings into run events on a
 * single timeline, and moves between them. ReadRunEvents reads each recording's GPS and G-sensor
 * payloads, analyses the run as a whole, and then builds one RunEvent per harsh event plus one per
 * camera-locked recording, each with a place from the nearest fix and a calendar time. RunEvents
 * lays the recordings end to end as pieces with running offsets, so a recording position maps to
 * run milliseconds and back. Events are kept sorted by their peak in run time, and jumping, next
 * and previous all work on that scale.
 */
#include "runevents.h"

#include <algorithm>
#include <cstdlib>

#include "driveanalysis.h"
#include "drivetelemetry.h"
#include "telemetryfile.h"

namespace tavrel {
namespace {

// A fix further than this from an event's peak says nothing of where it was.
constexpr std::uint32_t kPlaceToleranceMs = 2'000;

RunEventKind KindOf(HarshEventKind kind) {
    switch (kind) {
        case HarshEventKind::Braking:
            return RunEventKind::Braking;
        case HarshEventKind::Acceleration:
            return RunEventKind::Acceleration;
        case HarshEventKind::Cornering:
            return RunEventKind::Cornering;
        case HarshEventKind::Impact:
            return RunEventKind::Impact;
    }
    // Reached only for a value outside the listed kinds.
    return RunEventKind::Impact;
}

// Linear scan for the nearest fix, where a tie keeps the earlier one. With fixes at 1000 and 4000
// and a peak at 2600, the distances are 1600 and 1400, so the 4000 fix wins and is within
// tolerance. A peak at 6500 is 2500 from its nearest fix, so there is no place.
std::optional<GeoPoint> PlaceAt(const DriveTelemetry& telemetry, std::uint32_t ms) {
    const TimedFix* nearest = nullptr;
    for (const TimedFix& fix : telemetry.Fixes()) {
        if (nearest == nullptr || std::llabs(std::int64_t{fix.timeMs} - ms) <
                                      std::llabs(std::int64_t{nearest->timeMs} - ms)) {
            nearest = &fix;
        }
    }
    if (nearest == nullptr || std::llabs(std::int64_t{nearest->timeMs} - ms) > kPlaceToleranceMs) {
        return std::nullopt;
    }
    return nearest->point;
}

// A start time of 0 gives 0 rather than a time near zero. Otherwise whole seconds are added with
// truncation, so 2999 ms adds 2.
std::int64_t CalendarTimeAt(const RecordingInfo& info, std::uint32_t ms) {
    return info.startTime == 0 ? 0 : info.startTime + ms / 1000;
}

}  // namespace

RunEvent RunEventOf(const HarshEvent& harsh, const RunEventSource& source,
                    const DriveTelemetry& telemetry) {
    RunEvent event;
    event.kind = KindOf(harsh.kind);
    event.recordingIndex = source.recordingIndex;
    event.startMs = harsh.startMs;
    event.peakMs = harsh.peakMs;
    event.endMs = harsh.endMs;
    event.peakG = harsh.peakG;
    event.speedBeforeKmh = harsh.speedBeforeKmh;
    event.speedAfterKmh = harsh.speedAfterKmh;
    event.confidence = harsh.confidence;
    event.suspected = harsh.suspected;
    event.place = PlaceAt(telemetry, harsh.peakMs);
    event.peakTime = CalendarTimeAt(source.info, harsh.peakMs);
    return event;
}

// Spans the whole recording and takes its place from the first fix. Its calendar time is the
// recording's start.
RunEvent LockedRecordingEvent(const RunEventSource& source, const DriveTelemetry& telemetry) {
    RunEvent locked;
    locked.kind = RunEventKind::LockedRecording;
    locked.recordingIndex = source.recordingIndex;
    locked.endMs = source.info.lengthMs;
    if (!telemetry.Fixes().empty()) {
        locked.place = telemetry.Fixes().front().point;
    }
    locked.peakTime = CalendarTimeAt(source.info, 0);
    return locked;
}

RunEvents::RunEvents(TripStatistics statistics, std::vector<RunEvent> events,
                     std::vector<std::pair<int, std::uint32_t>> recordingLengthsMs)
    : m_statistics(std::move(statistics)), m_events(std::move(events)) {
    // Lengths 60000 and 45000 give pieces at offsets 0 and 60000.
    std::uint64_t offsetMs = 0;
    for (const auto& [recordingIndex, lengthMs] : recordingLengthsMs) {
        m_pieces.push_back({recordingIndex, offsetMs, lengthMs});
        offsetMs += lengthMs;
    }
    // Events of recordings outside the run have no place in its order.
    std::erase_if(m_events, [this](const RunEvent& event) {
        return !RunMs({event.recordingIndex, event.peakMs});
    });
    // A stable sort keeps the order in which events were added when their run times are equal.
    std::stable_sort(
        m_events.begin(), m_events.end(), [this](const RunEvent& a, const RunEvent& b) {
            return *RunMs({a.recordingIndex, a.peakMs}) < *RunMs({b.recordingIndex, b.peakMs});
        });
}

// Takes the first piece with that recording and does not check the milliseconds against its
// length.
std::optional<std::uint64_t> RunEvents::RunMs(RunPosition position) const {
    for (const Piece& piece : m_pieces) {
        if (piece.recordingIndex == position.recordingIndex) {
            return piece.offsetMs + position.ms;
        }
    }
    return std::nullopt;
}

RunPosition RunEvents::PositionAt(std::uint64_t runMs) const {
    for (const Piece& piece : m_pieces) {
        // A time past the end falls into the last piece: with pieces at 0 and 60000 of 45000 ms
        // each, run time 120000 gives the second recording at 60000 ms.
        if (runMs < piece.offsetMs + piece.lengthMs || &piece == &m_pieces.back()) {
            return {piece.recordingIndex, static_cast<std::uint32_t>(runMs - piece.offsetMs)};
        }
    }
    return {};
}

RunPosition RunEvents::JumpTarget(const RunEvent& event) const {
    if (event.kind == RunEventKind::LockedRecording) {
        return {event.recordingIndex, 0};
    }
    const std::uint64_t peakMs = RunMs({event.recordingIndex, event.peakMs}).value_or(0);
    // Lands kLeadMs before the peak, possibly in the preceding recording, and is clamped at the
    // run's start.
    return PositionAt(peakMs > kLeadMs ? peakMs - kLeadMs : 0);
}

std::optional<std::size_t> RunEvents::NextEvent(RunPosition now) const {
    const std::optional<std::uint64_t> nowMs = RunMs(now);
    if (!nowMs) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        // Compares jump targets rather than peaks, with a tolerance so the event just jumped to is
        // not offered again.
        if (*RunMs(JumpTarget(m_events[i])) > *nowMs + kNextToleranceMs) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> RunEvents::PreviousEvent(RunPosition now) const {
    const std::optional<std::uint64_t> nowMs = RunMs(now);
    if (!nowMs) {
        return std::nullopt;
    }
    // Scans backwards for the latest peak lying more than the tolerance before now.
    for (std::size_t i = m_events.size(); i-- > 0;) {
        const RunEvent& event = m_events[i];
        if (*RunMs({event.recordingIndex, event.peakMs}) + kPreviousToleranceMs < *nowMs) {
            return i;
        }
    }
    return std::nullopt;
}

RunEvents ReadRunEvents(const std::vector<RunEventSource>& sources,
                        const HarshEventPreset& preset) {
    // A recording whose file cannot be read still takes its time in the
    // run, with no telemetry.
    std::vector<TelemetryPayloads> payloads(sources.size());
    std::vector<RecordingToAnalyse> run;
    std::vector<std::pair<int, std::uint32_t>> lengths;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const RunEventSource& source = sources[i];
        if (auto read = ReadTelemetryPayloads(source.path, source.info, Payloads::GpsAndGSensor)) {
            payloads[i] = std::move(*read);
        }
        // Payloads was sized up front and is never resized, so these pointers stay valid through
        // the analysis.
        run.push_back({&source.info, &payloads[i], source.recordingIndex});
        lengths.emplace_back(source.recordingIndex, source.info.lengthMs);
    }
    RunAnalysis analysis = DriveAnalysis(preset).AnalyseRun(run, 0);

    std::vector<RunEvent> events;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const RunEventSource& source = sources[i];
        const std::vector<HarshEvent>& found = analysis.recordings[i].events;
        // A recording with no events and no lock has nothing to report, so its telemetry is not
        // decoded.
        if (found.empty() && !source.lockedByCamera) {
            continue;
        }
        // Decoded again only where an event needs a place.
        const DriveTelemetry telemetry(source.info, payloads[i]);
        if (source.lockedByCamera) {
            events.push_back(LockedRecordingEvent(source, telemetry));
        }
        for (const HarshEvent& harsh : found) {
            events.push_back(RunEventOf(harsh, source, telemetry));
        }
    }
    return RunEvents(std::move(analysis.statistics), std::move(events), std::move(lengths));
}

}  // namespace tavrel
