/*
 * Turns trip statistics and harsh events into JSON objects with fixed roundings, and dumps an
 * object as one compact line. Values that are absent, such as a place without a point, a speed or
 * a GPS check, become JSON null instead of being left out. Every object of a kind therefore has
 * the same keys.
 */
#include "drivejson.h"

#include <cmath>
#include <optional>

namespace tavrel {

namespace {

using nlohmann::json;

// Rounds half away from zero at the given decimals: 12.34567 with 1 gives round(123.4567) / 10 =
// 12.3.
double Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

json OptionalNumber(const std::optional<double>& value, int decimals) {
    return value ? json(Rounded(*value, decimals)) : json(nullptr);
}

json PlaceJson(const TripPlace& place) {
    // The time is always written; latitude and longitude are null together when the place has no
    // point.
    return {{"time", place.time},
            {"lat", place.point ? json(Rounded(place.point->latitude, 6)) : json(nullptr)},
            {"lon", place.point ? json(Rounded(place.point->longitude, 6)) : json(nullptr)}};
}

}  // namespace

json StatisticsJson(const TripStatistics& statistics) {
    json gaps = json::array();
    for (const auto& [from, to] : statistics.gpsGapsMs) {
        // Each gap is a two-number array, [from, to].
        gaps.push_back({from, to});
    }
    return {{"distanceM", Rounded(statistics.distanceM, 1)},
            {"drivingMs", statistics.drivingMs},
            {"stoppedMs", statistics.stoppedMs},
            {"maxSpeedKmh", Rounded(statistics.maxSpeedKmh, 1)},
            {"avgSpeedKmh", Rounded(statistics.avgSpeedKmh, 1)},
            {"movingAvgSpeedKmh", Rounded(statistics.movingAvgSpeedKmh, 1)},
            {"start", PlaceJson(statistics.start)},
            {"end", PlaceJson(statistics.end)},
            {"gpsGaps", gaps}};
}

json EventJson(const std::string& file, const HarshEvent& event) {
    return {{"file", file},
            {"kind", HarshEventKindName(event.kind)},
            {"startMs", event.startMs},
            {"peakMs", event.peakMs},
            {"endMs", event.endMs},
            {"peakG", Rounded(event.peakG, 3)},
            {"speedBeforeKmh", OptionalNumber(event.speedBeforeKmh, 1)},
            {"speedAfterKmh", OptionalNumber(event.speedAfterKmh, 1)},
            {"gpsAgrees", event.gpsAgrees ? json(*event.gpsAgrees) : json(nullptr)},
            {"confidence", Rounded(event.confidence, 2)},
            {"suspected", event.suspected},
            {"preset", event.preset}};
}

std::string JsonLine(const json& object) {
    // An indent of -1 gives one line, and false leaves non-ASCII bytes unescaped. The replace
    // handler keeps invalid UTF-8 from making dump throw.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tavrel
