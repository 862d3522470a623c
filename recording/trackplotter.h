#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogviews.h"
#include "recordinginfo.h"
#include "telemetry.h"

namespace tavrel {

class RecordingCatalog;

// A recording of a run whose track is to be read, copied out of the catalog
// so that another thread can read it while the catalog changes.
struct RunTrackSource {
    std::string path;
    RecordingInfo info;
};

// A run's lines on the map: one for each recording whose file holds GPS
// records, with its usable points (perhaps none), in the run's order.
using RunTracks = std::vector<std::vector<GeoPoint>>;

// Reads the GPS records of the recordings; a recording without them, or
// whose file cannot be read, has no line. Needs nothing but the files, so it
// may run on a thread of its own.
RunTracks ReadRunTracks(const std::vector<RunTrackSource>& sources);

// Draws the catalog's tracks on the map: the current recording's whole track
// and the part of it already driven, and one line per recording of the
// current run. Holds no state of its own beyond the map it draws on; every
// drawing call is skipped while no map is bound.
class TrackPlotter {
public:
    explicit TrackPlotter(RecordingCatalog& catalog) : m_catalog(catalog) {}

    void BindMap(TrackMap* map) { m_map = map; }

    // Loads recording `index`'s telemetry into the catalog (and the G-sensor
    // graph), makes it current and draws its track. 1 when its file was read.
    int LoadRecordingTelemetry(int index);
    // Draws one recording's track as a run-track line; `firstPoint`, when
    // given, receives its first usable point. 1 when done or when the
    // recording has no GPS data, 0 when its file cannot be read.
    int PlotRecordingTrack(int index, std::optional<GeoPoint>* firstPoint);
    // Draws the tracks of a run and moves the marker to its first usable point.
    void PlotGroupTracks(int group);
    void ClearGroupTracks();
    // PlotGroupTracks in two steps, for reading the files elsewhere: the
    // recordings of a run (none for no such run), and drawing what was read.
    std::vector<RunTrackSource> RunTrackSources(int group) const;
    void DrawRunTracks(const RunTracks& tracks);
    // Counts ClearGroupTracks: tracks read before a clear are not to be drawn
    // after it.
    int RunTrackClears() const { return m_runTrackClears; }
    // Redraws the driven line up to a playing time.
    void ReplotDrivenPath(std::uint32_t playingMs);

private:
    RecordingCatalog& m_catalog;
    TrackMap* m_map = nullptr;
    int m_runTrackClears = 0;
};

}  // namespace tavrel
