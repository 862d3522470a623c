#include "mountingestimator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel {

namespace {

constexpr double kGravityMs2 = 9.80665;
// A sensor whose mean reading is this far from 1 G does not see gravity.
constexpr double kLeastGravityG = 0.5;
constexpr double kMostGravityG = 1.5;
// Seconds of standstill from which gravity is taken from them alone.
constexpr double kStandstillSeconds = 2;
// The GPS speed changes must carry this much (sum of squares in G squared,
// at one change a second) before the forward axis is learnt from them:
// about twenty seconds of gentle driving.
constexpr double kLeastSpeedChangeEvidence = 0.05;

Vector3 MeanOf(std::span<const DriveTelemetry* const> run, bool standingOnly) {
    Vector3 sum;
    double count = 0;
    for (const DriveTelemetry* telemetry : run) {
        // The fix at or before each sample, found walking both in time order.
        const std::vector<TimedFix>& fixes = telemetry->Fixes();
        std::size_t after = 0;
        for (const TimedAcceleration& sample : telemetry->Samples()) {
            if (!sample.usable) {
                continue;
            }
            if (standingOnly) {
                while (after < fixes.size() && fixes[after].timeMs <= sample.timeMs) {
                    ++after;
                }
                if (after == 0 ||
                    sample.timeMs - fixes[after - 1].timeMs > telemetry->FixPeriodMs() ||
                    fixes[after - 1].speedKmh >= 1) {
                    continue;
                }
            }
            sum += sample.g;
            ++count;
        }
    }
    return count == 0 ? Vector3{} : sum * (1 / count);
}

double StandingSeconds(std::span<const DriveTelemetry* const> run) {
    double seconds = 0;
    for (const DriveTelemetry* telemetry : run) {
        for (const TimedFix& fix : telemetry->Fixes()) {
            if (fix.speedKmh < 1) {
                seconds += telemetry->FixPeriodMs() / 1000.0;
            }
        }
    }
    return seconds;
}

// The horizontal acceleration that goes with the GPS speed changes, summed
// over every pair of fixes a second apart, weighted by the change.
std::optional<Vector3> ForwardFromGps(std::span<const DriveTelemetry* const> run,
                                      const Vector3& up) {
    Vector3 followed;
    double evidence = 0;
    for (const DriveTelemetry* telemetry : run) {
        const std::vector<TimedFix>& fixes = telemetry->Fixes();
        const std::vector<TimedAcceleration>& samples = telemetry->Samples();
        std::size_t sample = 0;
        for (std::size_t i = 0; i + 1 < fixes.size(); ++i) {
            const TimedFix& from = fixes[i];
            const TimedFix& to = fixes[i + 1];
            const double seconds = (to.timeMs - from.timeMs) / 1000.0;
            if (seconds <= 0 || seconds > 1.5 || to.afterJump) {
                continue;
            }
            Vector3 sum;
            double count = 0;
            while (sample < samples.size() && samples[sample].timeMs < from.timeMs) {
                ++sample;
            }
            for (std::size_t j = sample; j < samples.size() && samples[j].timeMs < to.timeMs; ++j) {
                if (samples[j].usable) {
                    sum += samples[j].g.Across(up);
                    ++count;
                }
            }
            if (count == 0) {
                continue;
            }
            const double changeG = (to.speedKmh - from.speedKmh) / 3.6 / seconds / kGravityMs2;
            followed += sum * (changeG / count);
            evidence += changeG * changeG;
        }
    }
    if (evidence < kLeastSpeedChangeEvidence || followed.Across(up).Length() == 0) {
        return std::nullopt;
    }
    return followed.Across(up).Unit();
}

// The horizontal axis along which the readings vary most; braking being
// harder than pulling away, its sign points away from the heavier tail.
Vector3 AxisOfLargestVariance(std::span<const DriveTelemetry* const> run, const Vector3& up) {
    std::array<Vector3, 3> moments{};  // rows of the sum of h h^T
    Vector3 sum;
    double count = 0;
    for (const DriveTelemetry* telemetry : run) {
        for (const TimedAcceleration& sample : telemetry->Samples()) {
            if (sample.usable) {
                const Vector3 h = sample.g.Across(up);
                moments[0] += h * h.x;
                moments[1] += h * h.y;
                moments[2] += h * h.z;
                sum += h;
                ++count;
            }
        }
    }
    const Vector3 mean = sum * (1 / std::max(count, 1.0));
    const std::array<Vector3, 3> covariance = {
        moments[0] * (1 / std::max(count, 1.0)) - mean * mean.x,
        moments[1] * (1 / std::max(count, 1.0)) - mean * mean.y,
        moments[2] * (1 / std::max(count, 1.0)) - mean * mean.z};
    Vector3 axis = Vector3{1, 0, 0}.Across(up);
    if (axis.Length() < 0.5) {
        axis = Vector3{0, 1, 0}.Across(up);
    }
    axis = axis.Unit();
    for (int i = 0; i < 50; ++i) {
        const Vector3 next =
            Vector3{covariance[0].Dot(axis), covariance[1].Dot(axis), covariance[2].Dot(axis)}
                .Across(up);
        if (next.Length() == 0) {
            break;
        }
        axis = next.Unit();
    }
    double skew = 0;
    for (const DriveTelemetry* telemetry : run) {
        for (const TimedAcceleration& sample : telemetry->Samples()) {
            if (sample.usable) {
                const double along = (sample.g.Across(up) - mean).Dot(axis);
                skew += along * along * along;
            }
        }
    }
    return skew > 0 ? axis * -1 : axis;
}

}  // namespace

std::optional<double> SpeedAt(const DriveTelemetry& telemetry, std::uint32_t timeMs,
                              std::uint32_t withinMs) {
    const std::vector<TimedFix>& fixes = telemetry.Fixes();
    auto after =
        std::upper_bound(fixes.begin(), fixes.end(), timeMs,
                         [](std::uint32_t time, const TimedFix& fix) { return time < fix.timeMs; });
    if (after == fixes.begin()) {
        return std::nullopt;
    }
    const TimedFix& fix = *(after - 1);
    if (timeMs - fix.timeMs > withinMs) {
        return std::nullopt;
    }
    return fix.speedKmh;
}

std::optional<Vector3> MountingEstimator::Gravity(std::span<const DriveTelemetry* const> run) {
    double samplesPerSecond = 0;
    for (const DriveTelemetry* telemetry : run) {
        samplesPerSecond = std::max(samplesPerSecond, telemetry->SamplesPerSecond());
    }
    if (samplesPerSecond == 0) {
        return std::nullopt;
    }
    const bool standsLongEnough = StandingSeconds(run) >= kStandstillSeconds;
    Vector3 gravity = MeanOf(run, standsLongEnough);
    if (gravity.Length() == 0) {
        gravity = MeanOf(run, false);
    }
    if (gravity.Length() < kLeastGravityG || gravity.Length() > kMostGravityG) {
        return std::nullopt;
    }
    return gravity;
}

std::optional<Mounting> MountingEstimator::Estimate(std::span<const DriveTelemetry* const> run) {
    const std::optional<Vector3> gravity = Gravity(run);
    if (!gravity) {
        return std::nullopt;
    }
    Mounting mounting;
    mounting.up = gravity->Unit();
    if (const std::optional<Vector3> forward = ForwardFromGps(run, mounting.up)) {
        mounting.forward = *forward;
        mounting.forwardFromGps = true;
    } else {
        mounting.forward = AxisOfLargestVariance(run, mounting.up);
    }
    mounting.lateral = mounting.up.Cross(mounting.forward).Unit();
    return mounting;
}

}  // namespace tavrel
