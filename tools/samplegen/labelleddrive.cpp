/*
 * Builds synthetic dash-camera drives whose events carry known labels, then writes them to a card
 * folder. Plan lays out manoeuvres one recording at a time, alternating between real events and
 * look-alike distractors. MakeLabelledDrive then steps the car's speed, heading and position
 * through that plan, using ControlOf while a manoeuvre runs and a cruise controller between them.
 * It cuts per-recording GPS fixes and tilted, quantised G-sensor samples from those steps and
 * labels each manoeuvre at its peak. MakeLabelledCard runs this for each drive, writes the AVI
 * files and a CSV of labels. Every random draw comes from seeded streams, so equal seeds give
 * equal output.
 */
#include "labelleddrive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "media.h"
#include "simulation.h"

namespace tavrel::samplegen {

namespace {

using detail::kDt;
using detail::kEarthRadius;
using detail::kGravity;
using detail::kPi;
using detail::kStepsPerSecond;

// G-sensor samples per second. Each sample averages kStepsPerSecond / 10 simulation steps, using
// integer division.
constexpr int kGsensorPerSecond = 10;
// GPS positions are the car's x/y metres turned into degrees around this origin. The latitude also
// sets the east-west metres per degree.
constexpr double kOriginLatitude = 47.37;
constexpr double kOriginLongitude = 8.54;
// Gentle driving between manoeuvres: at most 0.15 G speeding up and 0.2 G
// slowing down.
constexpr double kCruiseAccel = 1.5;
// Also caps the cruise controller's braking. After an impact, 0.8 of it brings the car to rest.
constexpr double kCruiseBrake = 2.0;
// Manoeuvres keep this far from the ends of their recording.
constexpr double kMarginSeconds = 4;

// Deterministic noise, the same with every compiler.
std::uint64_t Mix(std::uint64_t x) {
    // A fixed sequence of integer mixing steps, so each seed always yields the same numbers.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(Mix(seed)) {}
    double Unit() {
        m_state = Mix(m_state);
        // Keeps the top 53 bits and scales them by 2^-53, which gives a value in [0, 1) with full
        // double precision.
        return static_cast<double>(m_state >> 11) * 0x1.0p-53;
    }
    // Draws uniformly from [low, high).
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // Roughly normal, from the sum of uniforms.
    double Normal() { return (Unit() + Unit() + Unit() + Unit() - 2) * std::sqrt(3.0); }

private:
    std::uint64_t m_state;
};

// The order must match kKinds, because InfoOf indexes that table by the enumerator's value.
enum class Kind {
    HardBrake,
    HardStart,
    Swerve,
    SharpTurn,
    Impact,
    Pothole,
    SpeedBump,
    RoughRoad,
    GentleBraking,
    GentleTurn,
    Parking
};

// The manoeuvre name and label kind are written to the label file. `distractor` marks events that
// only resemble a real one.
struct KindInfo {
    const char* manoeuvre;
    const char* label;
    bool distractor;
};

// Both real cornering kinds share the label "cornering" but keep distinct manoeuvre names.
constexpr std::array<KindInfo, 11> kKinds = {{
    {"hard-brake", "braking", false},
    {"hard-start", "acceleration", false},
    {"swerve", "cornering", false},
    {"sharp-turn", "cornering", false},
    {"impact", "impact", false},
    {"pothole", "pothole", true},
    {"speed-bump", "speed-bump", true},
    {"rough-road", "rough-road", true},
    {"gentle-braking", "gentle-braking", true},
    {"gentle-turn", "gentle-turn", true},
    {"parking", "parking", true},
}};

const KindInfo& InfoOf(Kind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

// One manoeuvre with its drawn parameters; times in seconds of the drive.
struct Manoeuvre {
    // `start` is seconds from the drive's beginning. `length` is how long ControlOf steers the
    // car. `peak` is the offset that the label records.
    Kind kind = Kind::HardBrake;
    double start = 0;
    double length = 0;
    double peak = 0;  // from start
    // The speed the cruise controller aims for before `start`, and the speed Plan assumes when
    // placing the manoeuvre.
    double entryKmh = 0;
    double strengthG = 0;
    double span = 0;  // the manoeuvre's own duration parameter
    // Always ±1. ControlOf multiplies it into curvature or pulse direction.
    double side = 1;  // left or right, front or back
    bool lateralImpact = false;
};

// What the car does at one moment: its own acceleration and path curvature,
// and forces on the body that do not move it along (bumps, knocks).
struct Control {
    // When left empty, the simulation loop fills it from the cruise controller. An explicit 0.0
    // holds the current speed instead.
    std::optional<double> accel;  // m/s^2 along; none: cruise
    double curvature = 0;         // 1/m, positive right
    double bodyLateralG = 0;
    double bodyAlongG = 0;
    double bodyUpG = 0;
    // The simulation forces speed to zero and ignores accel.
    bool hold = false;  // stands still
};

// Zero outside [0, length), so callers shift t to delay a pulse.
double HalfSine(double t, double length) {
    return t >= 0 && t < length ? std::sin(kPi * t / length) : 0;
}

// 1 in the middle, ramping up and down over `ramp` seconds at each end.
double Ramped(double t, double length, double ramp) {
    if (t < 0 || t >= length) {
        return 0;
    }
    // Example: length 2, ramp 0.25, t 0.1 gives 0.4. At t 1 the ratio is 4, which clamps to 1.
    return std::clamp(std::min(t, length - t) / ramp, 0.0, 1.0);
}

Manoeuvre Draw(Kind kind, Random& random) {
    Manoeuvre m;
    m.kind = kind;
    // Drawn first for every kind. Each kind then takes a different number of draws, so the later
    // plan depends on which kinds came before.
    m.side = random.Unit() < 0.5 ? -1 : 1;
    switch (kind) {
        case Kind::HardBrake:
            m.entryKmh = random.Between(50, 72);
            m.strengthG = random.Between(0.55, 0.85);
            // The time to shed entry speed minus 10–25 km/h at strengthG, capped at 2.2 s.
            // Example: shedding 40 km/h (11.1 m/s) at 0.7 G takes 11.1 / (0.7·kGravity), about 1.6
            // s at standard gravity.
            m.span = std::min(
                2.2, (m.entryKmh - random.Between(10, 25)) / 3.6 / (m.strengthG * kGravity));
            m.length = m.span + 1;
            m.peak = m.span / 2;
            break;
        case Kind::HardStart:
            m.entryKmh = 0;
            m.strengthG = random.Between(0.4, 0.52);
            m.span = random.Between(2.5, 3.5);
            // Three seconds standing still, the acceleration, then half a second. The peak falls
            // in the middle of the acceleration.
            m.length = 3 + m.span + 0.5;
            m.peak = 3 + m.span / 2;
            break;
        case Kind::Swerve:
            // An evasive lane change: out and back in 2.4 to 3.2 s.
            m.entryKmh = random.Between(50, 70);
            m.strengthG = random.Between(0.6, 0.8);
            m.span = random.Between(2.4, 3.2);
            m.length = m.span + 0.5;
            m.peak = m.span / 2;
            break;
        case Kind::SharpTurn:
        case Kind::GentleTurn: {
            const bool sharp = kind == Kind::SharpTurn;
            m.entryKmh = sharp ? random.Between(30, 40) : random.Between(25, 45);
            m.strengthG = sharp ? random.Between(0.55, 0.7) : random.Between(0.15, 0.36);
            const double v = m.entryKmh / 3.6;
            const double radius = v * v / (m.strengthG * kGravity);
            // The time for a quarter circle of radius v²/a, plus 0.2 s ramps at each end. Example:
            // 36 km/h (10 m/s) at 0.6 G gives r ≈ 17 m, so the arc takes about 2.67 s and span is
            // about 3.07 s.
            m.span = kPi / 2 * radius / v + 0.4;  // the arc, with its ramps
            m.length = m.span + 0.5;
            m.peak = m.span / 2;
            break;
        }
        case Kind::Impact:
            m.entryKmh = random.Unit() < 0.3 ? 0 : random.Between(8, 20);
            // A low-speed knock: a pulse of 2.5 to 5 G for a tenth of a second
            // or two, which the sensor's averaging spreads and flattens.
            m.strengthG = random.Between(2.5, 5.0);
            m.span = random.Between(0.1, 0.2);
            m.lateralImpact = random.Unit() < 0.3;
            if (m.entryKmh == 0) {
                m.side = 1;  // hit from behind while waiting
            }
            // Leaves nine seconds after the pulse for the car to brake to rest and stand.
            m.length = m.span + 9;
            m.peak = m.span / 2;
            break;
        case Kind::Pothole:
            m.entryKmh = random.Between(35, 60);
            m.strengthG = random.Between(0.6, 1.3);
            // The wheel drops for 0.08 s. A rebound of half strength follows in ControlOf.
            m.span = 0.08;
            m.length = 1.5;
            m.peak = 0.04;
            break;
        case Kind::SpeedBump:
            m.entryKmh = random.Between(15, 20);
            m.strengthG = random.Between(0.5, 0.8);
            m.span = 0.15;
            m.length = 3;
            // The peak sits mid-way through the front wheel's bump, which starts 0.5 s in.
            m.peak = 0.5 + m.span / 2;
            break;
        case Kind::RoughRoad:
            m.entryKmh = random.Between(30, 50);
            m.strengthG = random.Between(0.25, 0.4);
            m.span = random.Between(6, 10);
            m.length = m.span;
            m.peak = m.span / 2;
            break;
        case Kind::GentleBraking:
            m.entryKmh = random.Between(40, 65);
            // Below the GPS-only rule too: 11 km/h in a second is 0.31 G.
            m.strengthG = random.Between(0.15, 0.28);
            m.span = random.Between(2, 4);
            m.length = m.span + 0.5;
            m.peak = m.span / 2;
            break;
        case Kind::Parking:
            // strengthG stays 0 here. ControlOf drives Parking by fixed targets alone.
            m.entryKmh = random.Between(5, 8);
            m.span = 12;
            m.length = 15;
            m.peak = 6;
            break;
    }
    return m;
}

Control ControlOf(const Manoeuvre& m, double t, double speed, Random& noise) {
    Control c;
    const double g = m.strengthG * kGravity;
    switch (m.kind) {
        case Kind::HardBrake:
        case Kind::GentleBraking:
            // After the braking span, accel is 0.0 rather than empty, so the car keeps its reduced
            // speed instead of cruising back up for the rest of the manoeuvre.
            c.accel = t < m.span ? -g * Ramped(t, m.span, 0.25) : 0.0;
            break;
        case Kind::HardStart:
            if (t < 3) {
                c.hold = true;
            } else {
                c.accel = g * Ramped(t - 3, m.span, 0.3);
            }
            break;
        case Kind::Swerve:
            if (t < m.span && speed > 1) {
                // Curvature is lateral acceleration over v². One full sine period steers out and
                // back. Below 1 m/s no curvature is applied, which avoids dividing by a tiny
                // speed.
                c.curvature = m.side * g * std::sin(2 * kPi * t / m.span) / (speed * speed);
            }
            c.accel = 0.0;
            break;
        case Kind::SharpTurn:
        case Kind::GentleTurn:
            if (speed > 1) {
                c.curvature = m.side * g * Ramped(t, m.span, 0.2) / (speed * speed);
            }
            c.accel = 0.0;
            break;
        case Kind::Impact: {
            const double pulse = g * HalfSine(t, m.span);
            // A side hit only pushes the body sideways and leaves speed unchanged. A front or rear
            // hit goes through accel, so side −1 slows the car and +1 pushes it forward.
            if (m.lateralImpact) {
                c.bodyLateralG = m.side * pulse / kGravity;
                c.accel = 0.0;
            } else {
                c.accel = m.side * pulse;
            }
            c.bodyUpG = 0.15 * pulse / kGravity;
            if (t >= m.span) {
                // Stops gently and stands, as after any knock.
                c.accel = speed > 0 ? -kCruiseBrake * 0.8 : 0.0;
                c.hold = speed <= 0;
            }
            break;
        }
        case Kind::Pothole:
            // A drop followed by a half-strength rebound of the same width, with a brief backward
            // jolt during the drop.
            c.bodyUpG = m.strengthG * (HalfSine(t, m.span) - 0.5 * HalfSine(t - m.span, m.span));
            c.bodyAlongG = -0.5 * m.strengthG * HalfSine(t, m.span);
            c.accel = 0.0;
            break;
        case Kind::SpeedBump: {
            // The rear wheel meets the bump 2.6 m after the front. Speed is floored at 1 m/s,
            // which caps that delay at 2.6 s. Example: at 18 km/h (5 m/s) the delay is 0.52 s.
            const double wheelbaseS = 2.6 / std::max(speed, 1.0);
            const double bump =
                HalfSine(t - 0.5, m.span) + 0.8 * HalfSine(t - 0.5 - wheelbaseS, m.span);
            c.bodyUpG = m.strengthG * bump;
            c.bodyAlongG = -0.15 * bump;
            c.accel = 0.0;
            break;
        }
        case Kind::RoughRoad:
            // accel stays empty, so the cruise controller holds the entry speed under the noise.
            c.bodyUpG = m.strengthG * noise.Normal() * 0.6;
            c.bodyAlongG = 0.15 * noise.Normal();
            c.bodyLateralG = 0.15 * noise.Normal();
            break;
        case Kind::Parking: {
            // Creeping in and out of a space: stop, go, full lock either way.
            const int phase = static_cast<int>(t / 3);
            if (t >= m.span) {
                c.hold = speed <= 0;
                c.accel = speed > 0 ? -1.2 : 0.0;
            } else {
                const double target = phase % 2 == 0 ? 7 / 3.6 : 0;
                // Proportional control with a one-second time constant, clamped to −1.2 to 1.0
                // m/s².
                c.accel = std::clamp((target - speed) / 1.0, -1.2, 1.0);
                c.curvature = (phase % 4 < 2 ? 1 : -1) / 6.0;
            }
            break;
        }
    }
    return c;
}

// Rotates the car's axes (right, forward, up) into the sensor's by a tilt of
// `angle` about `axis` (Rodrigues' formula).
struct Tilt {
    // Must be a unit vector for Apply to be a pure rotation. MakeLabelledDrive builds it that way.
    std::array<double, 3> axis{0, 0, 1};
    double angle = 0;

    std::array<double, 3> Apply(const std::array<double, 3>& v) const {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const auto& k = axis;
        const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
        const std::array<double, 3> cross = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2],
                                             k[0] * v[1] - k[1] * v[0]};
        std::array<double, 3> out{};
        for (int i = 0; i < 3; ++i) {
            out[i] = v[i] * c + cross[i] * s + k[i] * dot * (1 - c);
        }
        return out;
    }
};

std::vector<Manoeuvre> Plan(const LabelledDriveSpec& order, Random& random) {
    std::vector<Manoeuvre> plan;
    const std::array<Kind, 5> real = {Kind::HardBrake, Kind::HardStart, Kind::Swerve,
                                      Kind::SharpTurn, Kind::Impact};
    const std::array<Kind, 6> distractors = {Kind::Pothole,       Kind::SpeedBump,  Kind::RoughRoad,
                                             Kind::GentleBraking, Kind::GentleTurn, Kind::Parking};
    // Real and distractor kinds alternate, and which comes first is random. Each group cycles in
    // order from a random start index.
    std::size_t nextReal = static_cast<std::size_t>(random.Unit() * real.size());
    std::size_t nextDistractor = static_cast<std::size_t>(random.Unit() * distractors.size());
    bool realTurn = random.Unit() < 0.5;
    double speedKmh = 0;
    // Parked at first: the G-sensor learns where gravity is.
    double at = 8;
    for (int r = 0; r < order.recordings; ++r) {
        const double recordingStart = r * double(order.secondsPerRecording);
        const double recordingEnd = recordingStart + order.secondsPerRecording;
        at = std::max(at, recordingStart + kMarginSeconds);
        for (;;) {
            // A manoeuvre that will not fit is dropped without advancing the indices. The next
            // recording therefore redraws the same kind with fresh parameters.
            const Kind kind = realTurn ? real[nextReal % real.size()]
                                       : distractors[nextDistractor % distractors.size()];
            Manoeuvre m = Draw(kind, random);
            // Time to reach the entry speed gently, and some cruising.
            const double change = std::fabs(m.entryKmh - speedKmh) / 3.6;
            // Time to change speed at 0.8 of kCruiseAccel, plus 5–8 s of cruising. Example: 0 to
            // 60 km/h takes 16.7 / 1.2 ≈ 13.9 s before that.
            const double lead = change / (kCruiseAccel * 0.8) + random.Between(5, 8);
            m.start = at + lead;
            // Keeps every manoeuvre, and so its peak, inside one recording and at least
            // kMarginSeconds from its end. A recording too short for the next manoeuvre gets none.
            if (m.start + m.length > recordingEnd - kMarginSeconds) {
                break;
            }
            plan.push_back(m);
            at = m.start + m.length;
            // The speed the car is expected to leave with, used to estimate the next lead time.
            speedKmh = kind == Kind::HardBrake ? 15 : (kind == Kind::HardStart ? 45 : m.entryKmh);
            if (kind == Kind::Impact || kind == Kind::Parking) {
                speedKmh = 0;
            }
            (realTurn ? nextReal : nextDistractor) += 1;
            realTurn = !realTurn;
        }
    }
    return plan;
}

double RawCoordinate(double degrees) {
    const double whole = std::floor(degrees);
    // Packs degrees and minutes as ddmm.mmmm, the NMEA style. Example: 47.37° becomes 4700 + 22.2
    // = 4722.2.
    return whole * 100 + (degrees - whole) * 60;
}

}  // namespace

LabelledDrive MakeLabelledDrive(const LabelledDriveSpec& order) {
    if (order.recordings <= 0 || order.secondsPerRecording < 30 || order.gsensorFullScaleG <= 0 ||
        order.gsensorFullScaleG > 255) {
        throw std::invalid_argument("a labelled drive needs recordings of 30 s or more");
    }
    Random random(order.seed);
    // A separate stream for road roughness and sensor noise, so consuming it never shifts the plan
    // or tilt draws.
    Random noise(order.seed * 7919 + 17);
    const std::vector<Manoeuvre> plan = Plan(order, random);

    Tilt tilt;
    // A uniform z and azimuth give a tilt axis uniformly distributed over the sphere.
    const double axisZ = random.Between(-1, 1);
    const double axisAngle = random.Between(0, 2 * kPi);
    const double axisR = std::sqrt(1 - axisZ * axisZ);
    tilt.axis = {axisR * std::cos(axisAngle), axisR * std::sin(axisAngle), axisZ};
    tilt.angle = random.Between(0, order.maxTiltDegrees) * kPi / 180;

    const int totalSteps = order.recordings * order.secondsPerRecording * kStepsPerSecond;
    struct Step {
        double x, y, heading, speed;
        std::array<double, 3> force;  // right, forward, up, in G
    };
    std::vector<Step> steps;
    steps.reserve(static_cast<std::size_t>(totalSteps));
    double x = 0;
    double y = 0;
    double heading = random.Between(0, 2 * kPi);
    double speed = 0;
    std::size_t next = 0;
    for (int k = 0; k < totalSteps; ++k) {
        const double t = k * kDt;
        // Skips finished manoeuvres. A manoeuvre controls the car only for t in [start, start +
        // length).
        while (next < plan.size() && t >= plan[next].start + plan[next].length) {
            ++next;
        }
        Control control;
        if (next < plan.size() && t >= plan[next].start) {
            control = ControlOf(plan[next], t - plan[next].start, speed, noise);
        }
        if (!control.accel && !control.hold) {
            // Between manoeuvres the car aims for the next one's entry speed, or 13 m/s after the
            // last. It stays parked for the first 8 s.
            double target = next < plan.size() ? plan[next].entryKmh / 3.6 : 13;
            if (next == 0 && t < 8) {
                target = 0;
            }
            // A 1.5 s time constant with limits. Example: at 5 m/s toward 13.9 m/s, (8.9 / 1.5) ≈
            // 5.9 clamps to kCruiseAccel.
            control.accel = std::clamp((target - speed) / 1.5, -kCruiseBrake, kCruiseAccel);
        }
        double accel = control.hold ? 0 : *control.accel;
        const double before = speed;
        speed = control.hold ? 0 : std::max(0.0, speed + accel * kDt);
        // Recomputed from the real speed change, so the zero floor and holds appear in the sensed
        // force as they happened.
        accel = (speed - before) / kDt;
        // Heading 0 points north (+y) and grows clockwise, which matches positive curvature
        // turning right.
        heading += control.curvature * speed * kDt;
        x += speed * std::sin(heading) * kDt;
        y += speed * std::cos(heading) * kDt;
        const double lateral = speed * speed * control.curvature;
        steps.push_back({x,
                         y,
                         heading,
                         speed,
                         {lateral / kGravity + control.bodyLateralG,
                          accel / kGravity + control.bodyAlongG, 1 + control.bodyUpG}});
    }

    LabelledDrive drive;
    for (const Manoeuvre& m : plan) {
        const double peak = m.start + m.peak;
        // Plan keeps manoeuvres inside a recording, so the peak's recording is the one the
        // manoeuvre started in.
        const int recording = static_cast<int>(peak / order.secondsPerRecording);
        const KindInfo& info = InfoOf(m.kind);
        drive.labels.push_back(
            {info.manoeuvre, info.label, info.distractor, recording,
             std::llround((peak - recording * double(order.secondsPerRecording)) * 1000)});
    }

    const double perDegreeNorth = kEarthRadius * kPi / 180;
    // Equirectangular approximation: east metres per degree shrink with the cosine of the origin
    // latitude.
    const double perDegreeEast = perDegreeNorth * std::cos(kOriginLatitude * kPi / 180);
    // Full scale maps to 128 counts. Example: at 2 G, 1 G reads 64, and 2 G would be 128, which
    // clamps to 127.
    const double countsPerG = 128.0 / order.gsensorFullScaleG;
    const int stepsPerSample = kStepsPerSecond / kGsensorPerSecond;
    for (int r = 0; r < order.recordings; ++r) {
        RecordingRecipe recording;
        recording.width = order.width;
        recording.height = order.height;
        recording.framesPerSecond = order.framesPerSecond;
        recording.frameCount = order.secondsPerRecording * order.framesPerSecond;
        recording.clock = order.start.Plus(std::int64_t{r} * order.secondsPerRecording);
        recording.iditText = recording.clock.Text();
        const int first = r * order.secondsPerRecording * kStepsPerSecond;
        if (order.withGps) {
            recording.gpsRateWord = 1;
            for (int s = 0; s < order.secondsPerRecording; ++s) {
                // One fix per second, taken from the first simulation step of that second.
                const Step& step = steps[static_cast<std::size_t>(first + s * kStepsPerSecond)];
                GpsFix fix;
                fix.latitudeRaw = RawCoordinate(kOriginLatitude + step.y / perDegreeNorth);
                fix.longitudeRaw = RawCoordinate(kOriginLongitude + step.x / perDegreeEast);
                fix.altitude = 410;
                fix.speedKmh = static_cast<std::uint16_t>(std::lround(step.speed * 3.6));
                double degrees = std::fmod(step.heading * 180 / kPi, 360.0);
                degrees += degrees < 0 ? 360 : 0;
                // Heading is normalised to [0, 360) and stored halved. The modulo folds rounding
                // at the top back to 0, so 359.5° gives 180 and then 0.
                fix.headingHalf = static_cast<std::uint8_t>(std::lround(degrees / 2) % 180);
                fix.clock = recording.clock.Plus(s);
                recording.gps.push_back(fix);
            }
        }
        if (order.withGSensor) {
            // The low byte holds samples per second and the next byte holds full scale in G. The
            // check above keeps full scale within one byte.
            recording.gsensorRateWord = static_cast<std::uint32_t>(kGsensorPerSecond) |
                                        static_cast<std::uint32_t>(order.gsensorFullScaleG) << 8;
            const int samples = order.secondsPerRecording * kGsensorPerSecond;
            for (int m = 0; m < samples; ++m) {
                std::array<double, 3> mean{};
                for (int i = 0; i < stepsPerSample; ++i) {
                    const Step& step =
                        steps[static_cast<std::size_t>(first + m * stepsPerSample + i)];
                    for (int a = 0; a < 3; ++a) {
                        mean[a] += step.force[a] / stepsPerSample;
                    }
                }
                const std::array<double, 3> sensed = tilt.Apply(mean);
                const auto raw = [&](double value) {
                    // Adds noise of about 0.04 G standard deviation per axis after the tilt, then
                    // rounds and clamps to int8.
                    const double counts = (value + 0.04 * noise.Normal()) * countsPerG;
                    return static_cast<std::int8_t>(std::clamp(std::lround(counts), -128L, 127L));
                };
                recording.gsensor.push_back({raw(sensed[0]), raw(sensed[1]), raw(sensed[2])});
            }
        }
        drive.recordings.push_back(std::move(recording));
    }
    return drive;
}

LabelledCard MakeLabelledCard(const std::filesystem::path& folder,
                              const LabelledCardOptions& options) {
    if (options.drives <= 0 || options.drives > 99 || options.recordingsPerDrive <= 0 ||
        options.recordingsPerDrive > 999) {
        // Drive folders are named from 100MEDIA up, and file numbers run on across drives.
        throw std::invalid_argument("a labelled card holds 1 to 99 drives of 1 to 999 recordings");
    }
    LabelledCard card;
    std::optional<detail::EncodedMedia> media;
    constexpr std::array<int, 3> kFullScales = {2, 4, 8};
    int number = 1;
    for (int d = 0; d < options.drives; ++d) {
        LabelledDriveSpec order;
        // A day apart, so that no two drives make one run.
        order.start = WallClock{2013, 3, 4, 8, 0, 0}.Plus(std::int64_t{d} * 86400);
        order.recordings = options.recordingsPerDrive;
        // Each drive gets its own seed, and full scale cycles through 2, 4 and 8 G.
        order.seed = options.seed * 1000 + static_cast<std::uint32_t>(d);
        order.gsensorFullScaleG = kFullScales[static_cast<std::size_t>(d) % kFullScales.size()];
        const LabelledDrive drive = MakeLabelledDrive(order);
        if (!media) {
            // Encoded once from the first drive's first recording and reused for every file.
            // Recordings differ only in their recipe data.
            media = detail::EncodeMedia(drive.recordings.front());
        }
        char name[32];
        std::snprintf(name, sizeof name, "%03dMEDIA", 100 + d);
        const std::filesystem::path sub = folder / name;
        std::vector<std::filesystem::path> files;
        for (const RecordingRecipe& recording : drive.recordings) {
            std::snprintf(name, sizeof name, "FILE%04d.AVI", number++);
            WriteFile(sub / name, detail::AssembleRecording(recording, *media).Serialize());
            files.push_back(sub / name);
            card.files.push_back(sub / name);
        }
        for (const DriveLabel& label : drive.labels) {
            // Maps each label's recording index to its file path for the CSV.
            card.labels.emplace_back(files[static_cast<std::size_t>(label.recording)], label);
        }
    }
    card.labelFile = folder / kLabelFileName;
    std::ofstream out(card.labelFile);
    out << "file,kind,peak_ms,distractor,manoeuvre\n";
    for (const auto& [file, label] : card.labels) {
        // Paths are written relative to the card folder with forward slashes, one row per label in
        // plan order.
        out << std::filesystem::relative(file, folder).generic_string() << ',' << label.kind << ','
            << label.peakMs << ',' << (label.distractor ? 1 : 0) << ',' << label.manoeuvre << '\n';
    }
    out.close();
    // Checked after close so that a failed flush also raises.
    if (!out) {
        throw std::runtime_error("cannot write " + card.labelFile.string());
    }
    return card;
}

}  // namespace tavrel::samplegen
