#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "harsheventdetector.h"
#include "tripstatistics.h"

namespace tavrel {

// Trip statistics and harsh events as JSON, as `tavrel-cli stats` and
// `events` print them and as evidence packages keep them: the same fields
// with the same roundings wherever they are read.

// {"distanceM", "drivingMs", "stoppedMs", "maxSpeedKmh", "avgSpeedKmh",
// "movingAvgSpeedKmh", "start": {"time", "lat", "lon"}, "end", "gpsGaps"}.
nlohmann::json StatisticsJson(const TripStatistics& statistics);

// {"file", "kind", "startMs", "peakMs", "endMs", "peakG", "speedBeforeKmh",
// "speedAfterKmh", "gpsAgrees", "confidence", "suspected", "preset"}.
nlohmann::json EventJson(const std::string& file, const HarshEvent& event);

// One line of JSON; bytes that are not UTF-8 (a file name's) become U+FFFD.
std::string JsonLine(const nlohmann::json& object);

}  // namespace tavrel
