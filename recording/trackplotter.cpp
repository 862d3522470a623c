/*
 * Draws GPS tracks from the catalog onto the bound map: the loaded recording's track, single
 * recordings or whole runs as run-track lines, and the part of the track driven up to a playing
 * time. Every loop turns GPS bytes into points with GpsRecordCount, GpsRecordAt and MapPointOf,
 * and skips records that give no map point. Drawing a run can happen in one step or in three:
 * RunTrackSources copies paths and info out of the catalog, ReadRunTracks needs only the files,
 * and DrawRunTracks draws the result. ReplotDrivenPath works on the telemetry the catalog holds,
 * which LoadRecordingTelemetry loads.
 */
#include "trackplotter.h"

#include <algorithm>

#include "recordingcatalog.h"
#include "telemetryfile.h"

namespace tavrel {

// The map's old driven path and track are cleared before the catalog load, so a failed load leaves
// neither drawn. The result is 0 for an index outside the catalog's files or a failed load, and 1
// otherwise, even with no map bound.
int TrackPlotter::LoadRecordingTelemetry(int index) {
    if (index < 0 || index >= static_cast<int>(m_catalog.Files().size())) {
        return 0;
    }
    if (m_map != nullptr) {
        m_map->ClearDrivenPath();
        m_map->ClearRecordingTrack();
    }
    if (!m_catalog.LoadTelemetry(index)) {
        return 0;
    }
    const std::vector<std::uint8_t>& gps = m_catalog.Telemetry().GpsData();
    if (m_map != nullptr) {
        // Records without a map point are skipped, so the plotted track can have fewer points than
        // there are records.
        for (std::size_t i = 0; i < GpsRecordCount(gps.size()); ++i) {
            if (const auto point = MapPointOf(GpsRecordAt(gps, i))) {
                m_map->PlotPoint(*point);
            }
        }
    }
    return 1;
}

int TrackPlotter::PlotRecordingTrack(int index, std::optional<GeoPoint>* firstPoint) {
    // The point is reset before any check, so a caller sees none after every early return.
    if (firstPoint != nullptr) {
        firstPoint->reset();
    }
    if (index < 0 || index >= static_cast<int>(m_catalog.Files().size())) {
        return 0;
    }
    const RecordingInfo& info = m_catalog.Files()[index].info;
    // A recording whose info declares no GPS payload counts as done without opening its file.
    if (info.gpsSize == 0) {
        return 1;
    }
    const std::optional<TelemetryPayloads> payloads =
        ReadTelemetryPayloads(m_catalog.PathOf(index), info, Payloads::Gps);
    // Nothing comes back only when the file cannot be opened or read. An oversized or misplaced
    // payload comes back empty and still counts as done.
    if (!payloads) {
        return 0;
    }
    const std::vector<std::uint8_t>& gps = payloads->gps;
    // With no records, no run-track line is begun, so the map gets no empty Begin/End pair.
    if (m_map == nullptr || GpsRecordCount(gps.size()) == 0) {
        return 1;
    }
    m_map->BeginRunTrack();
    for (std::size_t i = 0; i < GpsRecordCount(gps.size()); ++i) {
        const auto point = MapPointOf(GpsRecordAt(gps, i));
        if (!point) {
            continue;
        }
        // Only the first usable point is kept; records before it that give no map point do not
        // count.
        if (firstPoint != nullptr && !*firstPoint) {
            *firstPoint = point;
        }
        m_map->PlotRunTrackPoint(*point);
    }
    m_map->EndRunTrack();
    return 1;
}

void TrackPlotter::PlotGroupTracks(int group) {
    DrawRunTracks(ReadRunTracks(RunTrackSources(group)));
}

// Copies the path and info of the recordings run.first to run.first + run.count - 1, so the result
// stays valid while the catalog changes.
std::vector<RunTrackSource> TrackPlotter::RunTrackSources(int group) const {
    const std::vector<RecordingGroup>& groups = m_catalog.Groups();
    if (group < 0 || group >= static_cast<int>(groups.size())) {
        return {};
    }
    const RecordingGroup& run = groups[group];
    std::vector<RunTrackSource> sources;
    sources.reserve(run.count);
    for (int index = run.first; index < run.first + run.count; ++index) {
        sources.push_back({m_catalog.PathOf(index), m_catalog.Files()[index].info});
    }
    return sources;
}

// A recording with gpsSize 0, an unreadable file, or too few bytes for one record gets no line. A
// line can still be empty when none of its records gives a map point.
RunTracks ReadRunTracks(const std::vector<RunTrackSource>& sources) {
    RunTracks tracks;
    for (const RunTrackSource& source : sources) {
        if (source.info.gpsSize == 0) {
            continue;
        }
        const std::optional<TelemetryPayloads> payloads =
            ReadTelemetryPayloads(source.path, source.info, Payloads::Gps);
        if (!payloads || GpsRecordCount(payloads->gps.size()) == 0) {
            continue;
        }
        std::vector<GeoPoint>& line = tracks.emplace_back();
        for (std::size_t i = 0; i < GpsRecordCount(payloads->gps.size()); ++i) {
            if (const auto point = MapPointOf(GpsRecordAt(payloads->gps, i))) {
                line.push_back(*point);
            }
        }
    }
    return tracks;
}

// Each line gets its own Begin/End pair, even an empty one. The marker moves to the first point of
// the first non-empty line, and stays where it is when every line is empty.
void TrackPlotter::DrawRunTracks(const RunTracks& tracks) {
    if (m_map == nullptr) {
        return;
    }
    std::optional<GeoPoint> runFirstPoint;
    for (const std::vector<GeoPoint>& line : tracks) {
        m_map->BeginRunTrack();
        for (const GeoPoint& point : line) {
            m_map->PlotRunTrackPoint(point);
        }
        m_map->EndRunTrack();
        if (!runFirstPoint && !line.empty()) {
            runFirstPoint = line.front();
        }
    }
    if (runFirstPoint) {
        m_map->MoveMarker(*runFirstPoint);
    }
}

void TrackPlotter::ClearGroupTracks() {
    // The counter goes up even with no map bound, so a read begun before this call can be
    // recognised by comparing RunTrackClears.
    ++m_runTrackClears;
    if (m_map != nullptr) {
        m_map->ClearRunTracks();
    }
}

void TrackPlotter::ReplotDrivenPath(std::uint32_t playingMs) {
    if (m_map == nullptr) {
        return;
    }
    const RecordingTelemetry& telemetry = m_catalog.Telemetry();
    const std::vector<std::uint8_t>& gps = telemetry.GpsData();
    // The records that lie before the target time, by the same rule that
    // turns a playing time into a record index.
    const auto before = static_cast<std::uint64_t>(playingMs * telemetry.GpsRate() / 1000);
    // For example, 2500 ms at a GpsRate of 10 gives 2500 × 10 / 1000 = 25 records. The count is
    // capped at the records the payload holds, so a time past the end draws the whole track.
    const std::uint64_t count = std::min<std::uint64_t>(before, GpsRecordCount(gps.size()));
    // The path is redrawn from its start each time, so moving the playing time back shortens it.
    m_map->ClearDrivenPath();
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto point = MapPointOf(GpsRecordAt(gps, i))) {
            m_map->PlotDrivenPoint(*point);
        }
    }
}

}  // namespace tavrel
