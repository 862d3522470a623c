#include "harsheventdetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel {

namespace {

constexpr double kGravityMs2 = 9.80665;
// The GPS speed must change at least this much the same way for it to agree
// with a braking or an acceleration: a second of 0.14 G.
constexpr double kAgreeingChangeKmh = 5;
// How far around an event a fix is looked for.
constexpr std::uint32_t kFixSearchMs = 2000;

// A signal over the samples of a recording; NaN where it is unknown.
using Signal = std::vector<double>;

double KnownOr(double value, double otherwise) {
    return std::isnan(value) ? otherwise : value;
}

// The centred moving average over `width` samples; unknown where fewer than
// half of them are known. A running sum: one sample comes in and one goes
// out of the window at each step.
Signal Smoothed(const Signal& signal, std::size_t width) {
    Signal smoothed(signal.size(), std::numeric_limits<double>::quiet_NaN());
    const std::size_t before = width / 2;
    const std::size_t after = width - before - 1;
    double sum = 0;
    std::size_t known = 0;
    const auto enter = [&](std::size_t k) {
        if (!std::isnan(signal[k])) {
            sum += signal[k];
            ++known;
        }
    };
    const auto leave = [&](std::size_t k) {
        if (!std::isnan(signal[k])) {
            sum -= signal[k];
            --known;
        }
    };
    for (std::size_t k = 0; k < std::min(after, signal.size()); ++k) {
        enter(k);
    }
    for (std::size_t j = 0; j < signal.size(); ++j) {
        if (j + after < signal.size()) {
            enter(j + after);
        }
        if (j > before) {
            leave(j - before - 1);
        }
        if (2 * known >= width) {
            smoothed[j] = sum / static_cast<double>(known);
        }
    }
    return smoothed;
}

// Stretches where the signal passes the threshold, with hysteresis, that
// last at least the preset's minimum.
std::vector<HarshEvent> Crossings(const Signal& signal,
                                  const std::vector<TimedAcceleration>& samples,
                                  std::uint32_t periodMs, HarshEventKind kind, double thresholdG,
                                  const HarshEventPreset& preset) {
    std::vector<HarshEvent> events;
    std::optional<HarshEvent> open;
    std::size_t lastAbove = 0;
    const auto close = [&] {
        open->endMs = samples[lastAbove].timeMs + periodMs;
        if (open->DurationMs() >= preset.minDurationMs) {
            events.push_back(*open);
        }
        open.reset();
    };
    for (std::size_t j = 0; j < signal.size(); ++j) {
        const double value = KnownOr(signal[j], 0);
        if (!open && value >= thresholdG) {
            open = HarshEvent{};
            open->kind = kind;
            open->startMs = samples[j].timeMs;
            open->peakMs = samples[j].timeMs;
            open->peakG = value;
            open->preset = preset.name;
        }
        if (!open) {
            continue;
        }
        if (value >= thresholdG - preset.hysteresisG) {
            lastAbove = j;
            if (value > open->peakG) {
                open->peakG = value;
                open->peakMs = samples[j].timeMs;
            }
        } else {
            close();
        }
    }
    if (open) {
        close();
    }
    return events;
}

// Events of one kind closer than kMergeMs become one, with the higher peak.
std::vector<HarshEvent> Merged(std::vector<HarshEvent> events) {
    std::sort(events.begin(), events.end(), [](const HarshEvent& a, const HarshEvent& b) {
        return std::tie(a.kind, a.startMs) < std::tie(b.kind, b.startMs);
    });
    std::vector<HarshEvent> merged;
    for (const HarshEvent& event : events) {
        if (!merged.empty() && merged.back().kind == event.kind &&
            event.startMs < merged.back().endMs + HarshEventDetector::kMergeMs) {
            HarshEvent& into = merged.back();
            if (event.peakG > into.peakG) {
                into.peakG = event.peakG;
                into.peakMs = event.peakMs;
            }
            into.endMs = std::max(into.endMs, event.endMs);
            into.suspected = into.suspected && event.suspected;
            if (event.speedAfterKmh) {
                into.speedAfterKmh = event.speedAfterKmh;
            }
        } else {
            merged.push_back(event);
        }
    }
    std::sort(merged.begin(), merged.end(),
              [](const HarshEvent& a, const HarshEvent& b) { return a.peakMs < b.peakMs; });
    return merged;
}

// Samples on either side of an impact that its pulse may still reach.
constexpr std::size_t kImpactMargin = 2;
// The driving force around a sample is the mean of these samples on either
// side, past the two a pulse may spread over.
constexpr std::size_t kAroundFrom = 2;
constexpr std::size_t kAroundTo = 6;

// How far each sample, or it and the next together, stand out from the
// horizontal force of the driving around them, in G. The sensor averages
// over each sample's interval, so a crash pulse of a tenth of a second falls
// into one sample or splits over two; their sum is the pulse's whole weight.
// Below `leastG` a figure only needs to be below it, which spares most of the
// work on the samples of a calm drive.
std::vector<double> SpikeAboveDriving(const std::vector<TimedAcceleration>& samples,
                                      const Vector3& up, double leastG) {
    const std::size_t count = samples.size();
    std::vector<double> spike(count, 0);
    // Each sample's is used by a dozen around it.
    std::vector<Vector3> horizontals(count);
    for (std::size_t j = 0; j < count; ++j) {
        horizontals[j] = samples[j].g.Across(up);
    }
    const auto horizontal = [&](std::size_t j) { return horizontals[j]; };
    // The usable ones again, zero for the others and for kPad places on
    // either side: the sums around each sample then need no tests, and
    // adding a zero leaves them as they were.
    constexpr std::size_t kPad = kAroundTo + 1;
    std::vector<Vector3> usableHorizontals(count + 2 * kPad);
    std::vector<double> usable(count + 2 * kPad, 0);
    for (std::size_t j = 0; j < count; ++j) {
        if (samples[j].usable) {
            usableHorizontals[j + kPad] = horizontals[j];
            usable[j + kPad] = 1;
        }
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (!samples[j].usable) {
            continue;
        }
        Vector3 around;
        double known = 0;
        for (std::size_t d = kAroundFrom; d <= kAroundTo; ++d) {
            around += usableHorizontals[j + kPad - d];
            known += usable[j + kPad - d];
            around += usableHorizontals[j + kPad + d + 1];
            known += usable[j + kPad + d + 1];
        }
        if (known > 0) {
            around = around * (1 / known);
        }
        const auto excess = [&](std::size_t k) {
            return k < count && samples[k].usable ? (horizontal(k) - around).Length() : 0.0;
        };
        const Vector3 alone = horizontal(j) - around;
        double standsOut = alone.Length();
        if (j + 1 < count && samples[j + 1].usable) {
            // Only a pulse that the samples on either side do not share: the
            // onset of a hard brake is a step, not a pulse.
            const double pair = (alone + horizontal(j + 1) - around).Length();
            if (pair > standsOut && pair >= leastG &&
                std::max(j > 0 ? excess(j - 1) : 0.0, excess(j + 2)) <= pair / 4) {
                standsOut = pair;
            }
        }
        spike[j] = std::max(spike[j], standsOut);
        if (j + 1 < count) {
            // A pair that stands out marks both its samples.
            spike[j + 1] = std::max(spike[j + 1], standsOut);
        }
    }
    return spike;
}

// How many samples from `first` up to `end` carry a horizontal force of at
// least `leastG` of their own.
std::size_t SamplesCarrying(const std::vector<TimedAcceleration>& samples, const Vector3& up,
                            std::size_t first, std::size_t end, double leastG) {
    std::size_t carrying = 0;
    for (std::size_t j = first; j < end; ++j) {
        carrying += samples[j].usable && samples[j].g.Across(up).Length() >= leastG ? 1 : 0;
    }
    return carrying;
}

// How far past its threshold the peak went, as a confidence from 0.55 to 0.95.
double StrengthConfidence(double peakG, double thresholdG) {
    return 0.55 + 0.4 * std::clamp((peakG - thresholdG) / thresholdG, 0.0, 1.0);
}

// The fix at or before a time, and the one at or after it, within the
// search distance.
std::optional<double> SpeedBefore(const DriveTelemetry& telemetry, std::uint32_t timeMs) {
    return SpeedAt(telemetry, timeMs, kFixSearchMs);
}

std::optional<double> SpeedAfter(const DriveTelemetry& telemetry, std::uint32_t timeMs) {
    for (const TimedFix& fix : telemetry.Fixes()) {
        if (fix.timeMs >= timeMs) {
            return fix.timeMs - timeMs <= kFixSearchMs ? std::optional(fix.speedKmh) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view HarshEventKindName(HarshEventKind kind) {
    switch (kind) {
        case HarshEventKind::Braking:
            return "braking";
        case HarshEventKind::Acceleration:
            return "acceleration";
        case HarshEventKind::Cornering:
            return "cornering";
        case HarshEventKind::Impact:
            return "impact";
    }
    return "";
}

const HarshEventPreset* FindHarshEventPreset(std::string_view name) {
    for (const HarshEventPreset& preset : kHarshEventPresets) {
        if (preset.name == name) {
            return &preset;
        }
    }
    return nullptr;
}

std::vector<HarshEvent> HarshEventDetector::Detect(const DriveTelemetry& telemetry,
                                                   const std::optional<Mounting>& mounting) const {
    if (mounting && !telemetry.Notes().noGSensor) {
        return FromGSensor(telemetry, *mounting);
    }
    return FromGpsSpeed(telemetry);
}

std::vector<HarshEvent> HarshEventDetector::FromGSensor(const DriveTelemetry& telemetry,
                                                        const Mounting& mounting) const {
    const std::vector<TimedAcceleration>& samples = telemetry.Samples();
    const double perSecond = telemetry.SamplesPerSecond();
    const auto periodMs = static_cast<std::uint32_t>(std::lround(1000 / perSecond));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> spike = SpikeAboveDriving(samples, mounting.up, m_preset.impactG);

    // Impacts first: a spike well above the driving around it. Their samples
    // and neighbours are kept out of the smoothed forces, where a crash would
    // pass for a hard brake.
    std::vector<HarshEvent> events;
    std::vector<bool> inImpact(samples.size(), false);
    for (std::size_t j = 0; j < samples.size();) {
        if (spike[j] < m_preset.impactG) {
            ++j;
            continue;
        }
        HarshEvent impact;
        impact.kind = HarshEventKind::Impact;
        impact.startMs = samples[j].timeMs;
        impact.preset = m_preset.name;
        const std::size_t first = j;
        // The peak is at the sample carrying most of the pulse itself.
        double carried = -1;
        for (; j < samples.size() && spike[j] >= m_preset.impactG; ++j) {
            impact.peakG = std::max(impact.peakG, spike[j]);
            const double own = samples[j].usable ? samples[j].g.Across(mounting.up).Length() : 0;
            if (own > carried) {
                carried = own;
                impact.peakMs = samples[j].timeMs;
            }
        }
        impact.endMs = samples[j - 1].timeMs + periodMs;
        impact.suspected =
            SamplesCarrying(samples, mounting.up, first, j, m_preset.impactG / 2) == 1;
        impact.confidence =
            StrengthConfidence(impact.peakG, m_preset.impactG) * (impact.suspected ? 0.5 : 1.0);
        events.push_back(impact);
        const std::size_t maskFrom = first >= kImpactMargin ? first - kImpactMargin : 0;
        for (std::size_t k = maskFrom; k < std::min(j + kImpactMargin, samples.size()); ++k) {
            inImpact[k] = true;
        }
    }

    Signal forward(samples.size(), nan);
    Signal lateral(samples.size(), nan);
    for (std::size_t j = 0; j < samples.size(); ++j) {
        if (samples[j].usable && !inImpact[j]) {
            forward[j] = samples[j].g.Dot(mounting.forward);
            lateral[j] = samples[j].g.Dot(mounting.lateral);
        }
    }
    const auto width =
        static_cast<std::size_t>(std::max(1L, std::lround(perSecond * kSmoothingSeconds)));
    const Signal along = Smoothed(forward, width);
    const Signal across = Smoothed(lateral, width);
    Signal braking(along.size());
    Signal pulling(along.size());
    Signal cornering(along.size());
    for (std::size_t j = 0; j < along.size(); ++j) {
        braking[j] = -along[j];
        pulling[j] = along[j];
        cornering[j] = std::fabs(across[j]);
    }
    const struct {
        const Signal& signal;
        HarshEventKind kind;
        double thresholdG;
    } kinds[] = {{braking, HarshEventKind::Braking, m_preset.brakingG},
                 {pulling, HarshEventKind::Acceleration, m_preset.accelerationG},
                 {cornering, HarshEventKind::Cornering, m_preset.corneringG}};
    for (const auto& kind : kinds) {
        for (HarshEvent& event :
             Crossings(kind.signal, samples, periodMs, kind.kind, kind.thresholdG, m_preset)) {
            event.confidence = StrengthConfidence(event.peakG, kind.thresholdG);
            events.push_back(event);
        }
    }
    std::vector<HarshEvent> merged = Merged(std::move(events));
    for (HarshEvent& event : merged) {
        CheckAgainstGps(telemetry, event, mounting.forwardFromGps);
    }
    return merged;
}

void HarshEventDetector::CheckAgainstGps(const DriveTelemetry& telemetry, HarshEvent& event,
                                         bool forwardFromGps) const {
    event.speedBeforeKmh = SpeedBefore(telemetry, event.startMs);
    event.speedAfterKmh = SpeedAfter(telemetry, event.endMs);
    const bool longitudinal =
        event.kind == HarshEventKind::Braking || event.kind == HarshEventKind::Acceleration;
    if (!longitudinal) {
        return;
    }
    if (!forwardFromGps) {
        event.confidence *= 0.8;  // which way is forward was a guess
    }
    if (!event.speedBeforeKmh || !event.speedAfterKmh) {
        event.confidence *= 0.85;
        return;
    }
    const double changeKmh = *event.speedAfterKmh - *event.speedBeforeKmh;
    const double wayKmh = event.kind == HarshEventKind::Braking ? -changeKmh : changeKmh;
    event.gpsAgrees = wayKmh >= kAgreeingChangeKmh;
    event.confidence =
        *event.gpsAgrees ? std::min(1.0, event.confidence + 0.1) : event.confidence * 0.4;
}

std::vector<HarshEvent> HarshEventDetector::FromGpsSpeed(const DriveTelemetry& telemetry) const {
    const std::vector<TimedFix>& fixes = telemetry.Fixes();
    const auto fixAt = [&](std::uint32_t timeMs) -> const TimedFix* {
        const auto found = std::lower_bound(
            fixes.begin(), fixes.end(), timeMs,
            [](const TimedFix& fix, std::uint32_t time) { return fix.timeMs < time; });
        return found != fixes.end() && found->timeMs == timeMs ? &*found : nullptr;
    };
    std::vector<HarshEvent> events;
    for (const TimedFix& from : fixes) {
        const TimedFix* to = fixAt(from.timeMs + 1000);
        if (to == nullptr || to->afterJump) {
            continue;
        }
        const double changeKmh = to->speedKmh - from.speedKmh;
        const bool braking = changeKmh <= -kGpsOnlyChangeKmh && from.speedKmh > kGpsOnlyLeastKmh;
        const bool pulling = changeKmh >= kGpsOnlyChangeKmh && to->speedKmh > kGpsOnlyLeastKmh;
        if (!braking && !pulling) {
            continue;
        }
        // A speed that is back where it was a second later, or one that
        // comes back from a second before, was one bad record.
        const TimedFix* next = fixAt(to->timeMs + 1000);
        const TimedFix* before = from.timeMs >= 1000 ? fixAt(from.timeMs - 1000) : nullptr;
        if ((next != nullptr && std::fabs(next->speedKmh - from.speedKmh) < kAgreeingChangeKmh) ||
            (before != nullptr &&
             std::fabs(before->speedKmh - to->speedKmh) < kAgreeingChangeKmh)) {
            continue;
        }
        HarshEvent event;
        event.kind = braking ? HarshEventKind::Braking : HarshEventKind::Acceleration;
        event.startMs = from.timeMs;
        event.endMs = to->timeMs;
        event.peakMs = (from.timeMs + to->timeMs) / 2;
        event.peakG = std::fabs(changeKmh) / 3.6 / kGravityMs2;
        event.speedBeforeKmh = from.speedKmh;
        event.speedAfterKmh = to->speedKmh;
        event.gpsAgrees = true;
        event.confidence =
            0.5 + 0.3 * std::clamp((std::fabs(changeKmh) - kGpsOnlyChangeKmh) / kGpsOnlyChangeKmh,
                                   0.0, 1.0);
        event.preset = m_preset.name;
        events.push_back(event);
    }
    return Merged(std::move(events));
}

}  // namespace tavrel
