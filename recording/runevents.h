#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harsheventdetector.h"
#include "recordinginfo.h"
#include "telemetry.h"
#include "tripstatistics.h"

namespace tavrel {

// What the viewer marks in a run: the harsh events found in its telemetry,
// and the recordings the camera itself locked as event recordings.
enum class RunEventKind { Braking, Acceleration, Cornering, Impact, LockedRecording };

// One event of a run, with its times in its recording's playing time.
struct RunEvent {
    RunEventKind kind = RunEventKind::Braking;
    int recordingIndex = 0;  // in the catalog
    std::uint32_t startMs = 0;
    std::uint32_t peakMs = 0;
    std::uint32_t endMs = 0;
    double peakG = 0;  // 0 for a locked recording
    std::optional<double> speedBeforeKmh;
    std::optional<double> speedAfterKmh;
    double confidence = 1;
    bool suspected = false;  // an impact resting on a single sample
    // Where the car was at the peak; none without a fix near it.
    std::optional<GeoPoint> place;
    std::int64_t peakTime = 0;  // calendar seconds; 0: unknown
};

// A recording of a run to analyse, copied out of the catalog so that another
// thread can read it while the catalog changes.
struct RunEventSource {
    int recordingIndex = 0;
    std::string path;
    RecordingInfo info;
    bool lockedByCamera = false;
};

// A place in a run: a recording of it and a time in its playing time.
struct RunPosition {
    int recordingIndex = -1;
    std::uint32_t ms = 0;
    bool operator==(const RunPosition&) const = default;
};

// A run's statistics and events, and the steps between them: the recordings
// of a run play one after the other as one drive, so the next event may lie
// in another recording, and 5 s before an event may lie in the one before.
class RunEvents {
public:
    // A jump lands this long before an event's peak, to show what led to it.
    static constexpr std::uint32_t kLeadMs = 5'000;
    // N right after a jump goes on to the next event, not to the one just
    // landed before; Shift+N goes back to the last event whose peak has
    // passed this long ago: while one is still ahead, to the one before it.
    static constexpr std::uint32_t kNextToleranceMs = 1'000;
    static constexpr std::uint32_t kPreviousToleranceMs = 2'000;

    RunEvents() = default;
    // The events in any order; each recording's index and length in the
    // run's order.
    RunEvents(TripStatistics statistics, std::vector<RunEvent> events,
              std::vector<std::pair<int, std::uint32_t>> recordingLengthsMs);

    const TripStatistics& Statistics() const { return m_statistics; }
    // In the order they happened.
    const std::vector<RunEvent>& Events() const { return m_events; }
    bool HoldsRecording(int recordingIndex) const { return RunMs({recordingIndex, 0}).has_value(); }

    // Where a jump to the event lands: kLeadMs before its peak, in an
    // earlier recording when need be, never before the run's start; a
    // recording the camera locked from its start.
    RunPosition JumpTarget(const RunEvent& event) const;
    // The first event whose jump target lies ahead of the position, and the
    // last whose peak lies behind it; none past the last (before the first)
    // or for a recording of another run.
    std::optional<std::size_t> NextEvent(RunPosition now) const;
    std::optional<std::size_t> PreviousEvent(RunPosition now) const;

private:
    std::optional<std::uint64_t> RunMs(RunPosition position) const;
    RunPosition PositionAt(std::uint64_t runMs) const;

    TripStatistics m_statistics;
    std::vector<RunEvent> m_events;
    struct Piece {
        int recordingIndex;
        std::uint64_t offsetMs;
        std::uint32_t lengthMs;
    };
    std::vector<Piece> m_pieces;
};

class DriveTelemetry;

// A harsh event found in the source's telemetry as the run marks it, with
// its place and time.
RunEvent RunEventOf(const HarshEvent& harsh, const RunEventSource& source,
                    const DriveTelemetry& telemetry);
// The mark of a recording the camera locked: from its start to its end.
RunEvent LockedRecordingEvent(const RunEventSource& source, const DriveTelemetry& telemetry);

// Reads the recordings of one run, in order, and finds its statistics and
// events with the preset's thresholds. A recording whose file cannot be read
// adds nothing. Needs nothing but the files, so it may run on a thread of
// its own.
RunEvents ReadRunEvents(const std::vector<RunEventSource>& sources, const HarshEventPreset& preset);

}  // namespace tavrel
