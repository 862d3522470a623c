/*
 * Records each map drawing call as data rather than running it. A call without a point always
 * becomes its own run of zero points. Consecutive calls of one function with a point share a run
 * whose count grows, and their rounded latitude and longitude go onto one flat coordinate list.
 * TakeCalls packs the runs as [name, count] pairs, hands over the coordinates and empties the
 * batch. CallAdded follows every addition, so a subclass can schedule the take.
 */
#include "mapcallbatch.h"

#include <cmath>
#include <utility>

#include <QLatin1StringView>

namespace tavrel {

namespace {

// The page has always been given six decimals (a tenth of a metre), and
// rounding to them keeps what it draws, and the data posted to it, as short.
double RoundToSixDecimals(double degrees) {
    // For example, 51.5074129 becomes 51507412.9, rounds to 51507413 and comes back as 51.507413.
    return std::round(degrees * 1e6) / 1e6;
}

}  // namespace

void MapCallBatch::ClearRecordingTrack() {
    AddCall("path_delete");
}

void MapCallBatch::PlotPoint(GeoPoint point) {
    AddPointCall("path_plot", point);
}

void MapCallBatch::ClearDrivenPath() {
    AddCall("pathdrived_delete");
}

void MapCallBatch::PlotDrivenPoint(GeoPoint point) {
    AddPointCall("pathdrived_plot", point);
}

void MapCallBatch::BeginRunTrack() {
    AddCall("draw_file_path_begin");
}

void MapCallBatch::PlotRunTrackPoint(GeoPoint point) {
    AddPointCall("draw_file_path_plot", point);
}

void MapCallBatch::EndRunTrack() {
    AddCall("draw_file_path_end");
}

void MapCallBatch::ClearRunTracks() {
    AddCall("draw_file_path_clear_all");
}

void MapCallBatch::MoveMarker(GeoPoint point) {
    AddPointCall("movpos", point);
}

void MapCallBatch::ClearEventPins() {
    AddCall("event_pins_clear");
}

void MapCallBatch::PinEvent(RunEventKind kind, GeoPoint point) {
    switch (kind) {
        case RunEventKind::Braking:
            return AddPointCall("event_pin_braking", point);
        case RunEventKind::Acceleration:
            return AddPointCall("event_pin_acceleration", point);
        case RunEventKind::Cornering:
            return AddPointCall("event_pin_cornering", point);
        case RunEventKind::Impact:
            return AddPointCall("event_pin_impact", point);
        case RunEventKind::LockedRecording:
            return AddPointCall("event_pin_locked", point);
    }
}

MapCalls MapCallBatch::TakeCalls() {
    MapCalls calls;
    for (const Run& run : m_runs) {
        calls.runs.append(
            QJsonArray{QLatin1StringView(run.function.data(), run.function.size()), run.points});
    }
    // DropCalls then clears the moved-from vector and the runs, leaving the batch empty for the
    // next calls.
    calls.coordinates = std::move(m_coordinates);
    DropCalls();
    return calls;
}

void MapCallBatch::DropCalls() {
    m_runs.clear();
    m_coordinates.clear();
}

void MapCallBatch::AddCall(std::string_view function) {
    // Calls without a point never merge, so two clears in a row stay two runs and both are made.
    m_runs.push_back({function, 0});
    CallAdded();
}

void MapCallBatch::AddPointCall(std::string_view function, GeoPoint point) {
    // PlotPoint, PlotPoint, MoveMarker give the runs path_plot of 2 and movpos of 1, with six
    // coordinates in call order.
    if (m_runs.empty() || m_runs.back().function != function) {
        m_runs.push_back({function, 0});
    }
    ++m_runs.back().points;
    m_coordinates.push_back(RoundToSixDecimals(point.latitude));
    m_coordinates.push_back(RoundToSixDecimals(point.longitude));
    CallAdded();
}

}  // namespace tavrel
