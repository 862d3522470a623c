#pragma once

#include <numbers>

namespace tavrel::samplegen::detail {

// The drives are simulated in steps of 10 ms on a spherical earth.
constexpr double kPi = std::numbers::pi;
constexpr double kGravity = 9.80665;
constexpr int kStepsPerSecond = 100;
constexpr double kDt = 1.0 / kStepsPerSecond;
constexpr double kEarthRadius = 6371000.0;

}  // namespace tavrel::samplegen::detail
