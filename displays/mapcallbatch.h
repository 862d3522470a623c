#pragma once

#include <string_view>
#include <vector>

#include <QJsonArray>

#include "catalogviews.h"
#include "runevents.h"

namespace tavrel {

// Calls of the map page's functions, as data: the runs, each [name, points],
// and the latitude and longitude of every point of the runs in their order.
// A run calls its function once per point, with the point's latitude and
// longitude; a run of 0 points calls it once without arguments.
struct MapCalls {
    QJsonArray runs;
    std::vector<double> coordinates;
};

// What the catalog draws, kept as data for the map page until it is taken,
// in the order of the calls. Consecutive calls of one function with a point
// make one run.
class MapCallBatch : public TrackMap {
public:
    void ClearRecordingTrack() override;
    void PlotPoint(GeoPoint point) override;
    void ClearDrivenPath() override;
    void PlotDrivenPoint(GeoPoint point) override;
    void BeginRunTrack() override;
    void PlotRunTrackPoint(GeoPoint point) override;
    void EndRunTrack() override;
    void ClearRunTracks() override;
    void MoveMarker(GeoPoint point) override;
    // The events of the run shown, each a pin in its kind's colour.
    void ClearEventPins();
    void PinEvent(RunEventKind kind, GeoPoint point);

    bool HasCalls() const { return !m_runs.empty(); }
    // The calls made since the last take or drop, which leave the batch empty.
    MapCalls TakeCalls();
    void DropCalls();

protected:
    // Told of every call, once it is in the batch.
    virtual void CallAdded() {}

private:
    struct Run {
        std::string_view function;
        int points = 0;
    };

    void AddCall(std::string_view function);
    void AddPointCall(std::string_view function, GeoPoint point);

    std::vector<Run> m_runs;
    std::vector<double> m_coordinates;
};

}  // namespace tavrel
