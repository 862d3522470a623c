/*
 * Learns how a camera sits in the car from its G-sensor samples and GPS fixes, one recording at a
 * time. SumsOf walks a recording once and reduces it to MountingSums, and operator+= adds a run's
 * sums in any order. Gravity takes the mean reading while standing, or of all samples, and rejects
 * means outside 0.5 to 1.5 G. Estimate makes that the up axis and takes forward from the
 * GPS-weighted acceleration when there is enough evidence. Otherwise it walks the run's samples
 * twice more through samplesOfRun to find the axis of largest horizontal variance.
 */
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

// The horizontal axis along which the readings vary most; braking being
// harder than pulling away, its sign points away from the heavier tail.
Vector3 AxisOfLargestVariance(
    const std::function<void(const MountingEstimator::RecordingVisitor&)>& samplesOfRun,
    const Vector3& up) {
    // Sums of each usable reading's part across up, h, and of h h^T, from which the horizontal
    // covariance follows in one pass.
    std::array<Vector3, 3> moments{};  // rows of the sum of h h^T
    Vector3 sum;
    double count = 0;
    samplesOfRun([&](const DriveTelemetry& telemetry) {
        for (const TimedAcceleration& sample : telemetry.Samples()) {
            if (sample.usable) {
                const Vector3 h = sample.g.Across(up);
                moments[0] += h * h.x;
                moments[1] += h * h.y;
                moments[2] += h * h.z;
                sum += h;
                ++count;
            }
        }
    });
    // Dividing by at least one keeps a run without usable samples from dividing by zero; its mean
    // and covariance are then zero.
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
    // Power iteration: each step multiplies by the covariance and keeps the part across up, so the
    // axis turns toward the horizontal direction of largest variance; a zero result stops it with
    // the last axis.
    for (int i = 0; i < 50; ++i) {
        const Vector3 next =
            Vector3{covariance[0].Dot(axis), covariance[1].Dot(axis), covariance[2].Dot(axis)}
                .Across(up);
        if (next.Length() == 0) {
            break;
        }
        axis = next.Unit();
    }
    // A second pass sums the cube of each reading's offset from the mean along the axis; its sign
    // tells which tail is heavier.
    double skew = 0;
    samplesOfRun([&](const DriveTelemetry& telemetry) {
        for (const TimedAcceleration& sample : telemetry.Samples()) {
            if (sample.usable) {
                const double along = (sample.g.Across(up) - mean).Dot(axis);
                skew += along * along * along;
            }
        }
    });
    return skew > 0 ? axis * -1 : axis;
}

}  // namespace

// upper_bound finds the first fix later than timeMs, so the one before it is the last at or before
// that time; fixes must be in time order. With fixes at 1000 and 2000 ms and withinMs 1000, timeMs
// 2500 gives the 2000 ms fix's speed and timeMs 500 gives nothing.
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

MountingSums& MountingSums::operator+=(const MountingSums& other) {
    samplesPerSecond = std::max(samplesPerSecond, other.samplesPerSecond);
    standingSeconds += other.standingSeconds;
    standingSum += other.standingSum;
    standingCount += other.standingCount;
    sum += other.sum;
    count += other.count;
    followingGps += other.followingGps;
    gpsEvidence += other.gpsEvidence;
    return *this;
}

MountingSums MountingEstimator::SumsOf(const DriveTelemetry& telemetry) {
    MountingSums sums;
    sums.samplesPerSecond = telemetry.SamplesPerSecond();
    const std::vector<TimedFix>& fixes = telemetry.Fixes();
    const std::vector<TimedAcceleration>& samples = telemetry.Samples();
    for (const TimedFix& fix : fixes) {
        // Each fix below 1 km/h stands for one fix period: at 1000 ms a fix, two such fixes reach
        // kStandstillSeconds.
        if (fix.speedKmh < 1) {
            sums.standingSeconds += telemetry.FixPeriodMs() / 1000.0;
        }
    }
    // The fix at or before each sample, found walking both in time order.
    std::size_t after = 0;
    for (const TimedAcceleration& sample : samples) {
        if (!sample.usable) {
            continue;
        }
        sums.sum += sample.g;
        ++sums.count;
        // after only moves forward, so samples and fixes must both be in time order; it ends one
        // past the last fix at or before the sample.
        while (after < fixes.size() && fixes[after].timeMs <= sample.timeMs) {
            ++after;
        }
        // Standing only when that fix is at most one fix period old and below 1 km/h.
        if (after != 0 && sample.timeMs - fixes[after - 1].timeMs <= telemetry.FixPeriodMs() &&
            fixes[after - 1].speedKmh < 1) {
            sums.standingSum += sample.g;
            ++sums.standingCount;
        }
    }
    // Over every pair of fixes a second apart.
    std::size_t sample = 0;
    for (std::size_t i = 0; i + 1 < fixes.size(); ++i) {
        const TimedFix& from = fixes[i];
        const TimedFix& to = fixes[i + 1];
        const double seconds = (to.timeMs - from.timeMs) / 1000.0;
        // Pairs more than 1.5 s apart, out of order, or whose later fix follows a jump are
        // skipped.
        if (seconds <= 0 || seconds > 1.5 || to.afterJump) {
            continue;
        }
        Vector3 sum;
        double count = 0;
        // Samples before this pair's first fix are passed for good; the inner loop reads on
        // without moving sample, since consecutive pairs share a fix.
        while (sample < samples.size() && samples[sample].timeMs < from.timeMs) {
            ++sample;
        }
        for (std::size_t j = sample; j < samples.size() && samples[j].timeMs < to.timeMs; ++j) {
            if (samples[j].usable) {
                sum += samples[j].g;
                ++count;
            }
        }
        if (count == 0) {
            continue;
        }
        // From 36 to 45 km/h in one second: 2.5 m/s / 9.80665 = 0.255 G, adding 0.065 to
        // gpsEvidence, above kLeastSpeedChangeEvidence on its own.
        const double changeG = (to.speedKmh - from.speedKmh) / 3.6 / seconds / kGravityMs2;
        // Weighting the mean acceleration by the signed change makes braking and pulling away both
        // add along the same direction.
        sums.followingGps += sum * (changeG / count);
        sums.gpsEvidence += changeG * changeG;
    }
    return sums;
}

std::optional<Vector3> MountingEstimator::Gravity(const MountingSums& run) {
    if (run.samplesPerSecond == 0) {
        return std::nullopt;
    }
    const bool standsLongEnough = run.standingSeconds >= kStandstillSeconds;
    const auto mean = [](const Vector3& sum, double count) {
        return count == 0 ? Vector3{} : sum * (1 / count);
    };
    // Two seconds of standstill give a mean free of driving forces; shorter standing uses every
    // usable sample.
    Vector3 gravity =
        standsLongEnough ? mean(run.standingSum, run.standingCount) : mean(run.sum, run.count);
    // Standing seconds come from fixes, so they may suffice with no standing sample counted; the
    // all-sample mean is taken then.
    if (gravity.Length() == 0) {
        gravity = mean(run.sum, run.count);
    }
    if (gravity.Length() < kLeastGravityG || gravity.Length() > kMostGravityG) {
        return std::nullopt;
    }
    return gravity;
}

std::optional<Mounting> MountingEstimator::Estimate(
    const MountingSums& run, const std::function<void(const RecordingVisitor&)>& samplesOfRun) {
    const std::optional<Vector3> gravity = Gravity(run);
    if (!gravity) {
        return std::nullopt;
    }
    Mounting mounting;
    mounting.up = gravity->Unit();
    const Vector3 followed = run.followingGps.Across(mounting.up);
    if (run.gpsEvidence >= kLeastSpeedChangeEvidence && followed.Length() != 0) {
        mounting.forward = followed.Unit();
        mounting.forwardFromGps = true;
    } else {
        mounting.forward = AxisOfLargestVariance(samplesOfRun, mounting.up);
    }
    mounting.lateral = mounting.up.Cross(mounting.forward).Unit();
    return mounting;
}

namespace {

MountingSums SumsOfRun(std::span<const DriveTelemetry* const> run) {
    MountingSums sums;
    for (const DriveTelemetry* telemetry : run) {
        sums += MountingEstimator::SumsOf(*telemetry);
    }
    return sums;
}

}  // namespace

std::optional<Vector3> MountingEstimator::Gravity(std::span<const DriveTelemetry* const> run) {
    return Gravity(SumsOfRun(run));
}

std::optional<Mounting> MountingEstimator::Estimate(std::span<const DriveTelemetry* const> run) {
    return Estimate(SumsOfRun(run), [run](const RecordingVisitor& see) {
        for (const DriveTelemetry* telemetry : run) {
            see(*telemetry);
        }
    });
}

}  // namespace tavrel
