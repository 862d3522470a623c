/*
 * Tests drive analysis end to end: each test builds a synthetic AVI recording with samplegen,
 * writes it to disk, reads it back with AviRecordingReader, and passes what was read to
 * DriveAnalysis. StraightDrive and Speeds describe a due-north drive one fix a second.
 * WriteAndRead does the round trip and AnalyseAlone analyses one recording as a run of its own.
 * The tests check trip statistics (distance, standing time, GPS gaps, run totals), the order of
 * recordings in a long run, agreement between a scanned catalogue and recordings read again, harsh
 * events against labelled drives, and what damaged input is noted as.
 */
#include "driveanalysis.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "avirecordingreader.h"
#include "labelleddrive.h"
#include "recordingcatalog.h"
#include "testsupport.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::GpsFix;
using samplegen::RecordingRecipe;

// Converts metres north into degrees of latitude. It treats a degree as constant along a meridian,
// and the 0.5% tolerances in the tests absorb the difference from the ellipsoid.
constexpr double kMetresPerDegreeNorth = 111'195;  // near enough for metres of a test drive
constexpr double kLatitude = 47.0;
constexpr double kLongitude = 8.5;

// Turns decimal degrees into whole degrees times 100 plus minutes, the layout the recipe's raw
// fields take (9530 below is 95 degrees 30 minutes). For example, 47.5 gives 47 * 100 + 0.5 * 60 =
// 4730. Only positive coordinates are passed here.
double RawCoordinate(double degrees) {
    const double whole = std::floor(degrees);
    return whole * 100 + (degrees - whole) * 60;
}

// A drive due north, one fix a second at the given speeds (a fix at speed v
// is v metres a second further on than the one before it), ten G-sensor
// samples a second of a car on level ground, full scale 2 G.
RecordingRecipe StraightDrive(const std::vector<int>& speedsKmh) {
    // One GPS record per entry in speedsKmh, so the recording lasts that many seconds, starting at
    // 09:00:00 UTC.
    RecordingRecipe recipe =
        test::ShortRecording(static_cast<int>(speedsKmh.size()), {2014, 7, 1, 9, 0, 0});
    recipe.width = 32;
    recipe.height = 24;
    // One GPS fix a second, matching the one fix pushed per loop pass below.
    recipe.gpsRateWord = 1;
    // High byte 2 is the full scale in G and low byte 0x0A is ten samples a second. The
    // gsensor-rate-0 case keeps the 2 and zeroes only the rate.
    recipe.gsensorRateWord = 0x020A;
    double northM = 0;
    for (std::size_t i = 0; i < speedsKmh.size(); ++i) {
        // km/h divided by 3.6 gives metres a second, so 36 km/h adds 10 m. The first fix adds
        // nothing, so 30 fixes at 36 km/h span 29 * 10 = 290 m.
        northM += i == 0 ? 0 : speedsKmh[i] / 3.6;
        GpsFix fix;
        fix.latitudeRaw = RawCoordinate(kLatitude + northM / kMetresPerDegreeNorth);
        fix.longitudeRaw = RawCoordinate(kLongitude);
        fix.speedKmh = static_cast<std::uint16_t>(speedsKmh[i]);
        recipe.gps.push_back(fix);
        // Ten samples per fix keep the G-sensor the same length as the GPS track and the video.
        for (int j = 0; j < 10; ++j) {
            // Wobble takes the values -1, 0 and 1 in turn, so the samples are never constant and
            // never stuck.
            const auto wobble = static_cast<std::int8_t>((i * 10 + j) % 3 - 1);
            // With 2 G spread over a signed byte's 128 counts, 64 counts is 1 G, so gravity sits
            // on the third axis as on level ground.
            recipe.gsensor.push_back({wobble, 0, static_cast<std::int8_t>(64 + wobble)});
        }
    }
    return recipe;
}

// Expands (seconds, km/h) stretches into one speed per second. For example, {{10, 36}, {12, 0}}
// gives 22 entries: ten 36s followed by twelve 0s.
std::vector<int> Speeds(std::initializer_list<std::pair<int, int>> stretches) {
    std::vector<int> speeds;
    for (const auto& [seconds, kmh] : stretches) {
        speeds.insert(speeds.end(), static_cast<std::size_t>(seconds), kmh);
    }
    return speeds;
}

// A recording as the analysis gets it: written, then read by the reader.
struct ReadRecording {
    RecordingInfo info;
    TelemetryPayloads telemetry;
};

// The name picks the folder, so each case writes its own FILE0001.AVI. EXPECT rather than ASSERT
// lets a failed read still return what was filled in.
ReadRecording WriteAndRead(const RecordingRecipe& recipe, const std::string& name) {
    const std::string path = test::WriteRecording(test::FreshFolder(name) / "FILE0001.AVI",
                                                  samplegen::BuildRecording(recipe));
    ReadRecording read;
    EXPECT_EQ(AviRecordingReader().ReadRecording(path, &read.info, nullptr, &read.telemetry), 0)
        << name;
    return read;
}

// The preset is looked up by name and dereferenced unchecked, so the name must be one that
// FindHarshEventPreset knows. The recording gets index 0 in a run of one.
RunAnalysis AnalyseAlone(const ReadRecording& read, const char* preset = "car") {
    const RecordingToAnalyse recording{&read.info, &read.telemetry, 0};
    return DriveAnalysis(*FindHarshEventPreset(preset)).AnalyseRun({&recording, 1}, 0);
}

TEST(TripStatistics, DistanceTimesAndGapsOfAStraightDrive) {
    // 36 km/h is 10 m a second. Fixes while the car stands wander by metres,
    // as GPS positions do, and add nothing.
    const auto jitterStanding = [](RecordingRecipe& recipe) {
        // Only interior fixes whose neighbours on both sides also stand are moved. The step into
        // the stop and the step out of it keep their true positions.
        for (std::size_t i = 1; i + 1 < recipe.gps.size(); ++i) {
            if (recipe.gps[i - 1].speedKmh == 0 && recipe.gps[i].speedKmh == 0 &&
                recipe.gps[i + 1].speedKmh == 0) {
                // 0.003 minutes of latitude is 0.003 / 60 * 111195, about 5.6 m.
                recipe.gps[i].latitudeRaw += (i % 2 == 0 ? 1 : -1) * 0.003;  // about 5 m
                // 0.002 minutes of longitude at 47 degrees is about 0.002 / 60 * 111195 * cos 47,
                // or 2.5 m.
                recipe.gps[i].longitudeRaw += (i % 3 == 0 ? 1 : -1) * 0.002;
            }
        }
    };
    // Builds a change that sets status to 0, taken as no fix, on count records starting at index
    // from.
    const auto noFix = [](std::size_t from, std::size_t count) {
        return [from, count](RecordingRecipe& recipe) {
            for (std::size_t i = from; i < from + count; ++i) {
                recipe.gps[i].status = 0;
            }
        };
    };
    struct Case {
        const char* name;
        std::vector<int> speeds;
        std::function<void(RecordingRecipe&)> change;
        double distanceM;
        std::uint64_t stoppedMs;
        // Each gap is (start ms, end ms) from the start of the recording.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
    };
    // Steady: 29 steps of 10 m give 290. Stop: 9 steps of 10 m before the stop and 10 after it
    // give 190, and the jitter adds nothing. Queue: the generator adds 8 * 2 / 3.6 m while
    // creeping, but only the first creeping step counts. Gap cases: blanking records 10 to 14
    // still counts the step from fix 9 to fix 15, so the distance stays 290. Blanking records 20
    // to 29 leaves 19 steps, 190 m, and a gap running to the recording's end.
    const Case cases[] = {
        {"steady", Speeds({{30, 36}}), {}, 290, 0, {}},
        {"stop-of-12s", Speeds({{10, 36}, {12, 0}, {10, 36}}), jitterStanding, 190, 12000, {}},
        // Creeping under 3 km/h counts as standing, but for the step into it.
        {"queue-of-8s", Speeds({{10, 36}, {8, 2}, {10, 36}}), {}, 190 + 2 / 3.6, 0, {}},
        // Six records without a fix: five seconds with none at all.
        {"gap-of-5s", Speeds({{30, 36}}), noFix(10, 5), 290, 0, {{10000, 15000}}},
        {"gap-of-4s", Speeds({{30, 36}}), noFix(10, 4), 290, 0, {}},
        {"no-fix-at-the-end", Speeds({{30, 36}}), noFix(20, 10), 190, 0, {{20000, 30000}}},
    };
    for (const Case& c : cases) {
        RecordingRecipe recipe = StraightDrive(c.speeds);
        if (c.change) {
            c.change(recipe);
        }
        const TripStatistics stats = AnalyseAlone(WriteAndRead(recipe, c.name)).statistics;
        // The 0.5% tolerance covers the spherical degree in kMetresPerDegreeNorth.
        EXPECT_NEAR(stats.distanceM, c.distanceM, c.distanceM * 0.005) << c.name;
        EXPECT_EQ(stats.stoppedMs, c.stoppedMs) << c.name;
        EXPECT_EQ(stats.gpsGapsMs, c.gaps) << c.name;
        // Every case has at most one gap, so only the first is subtracted.
        const std::uint64_t gapMs = c.gaps.empty() ? 0 : c.gaps[0].second - c.gaps[0].first;
        // Driving, standing and gap time must share out the recording exactly: in stop-of-12s,
        // 20000 + 12000 = 32000 ms for 32 fixes.
        EXPECT_EQ(stats.drivingMs + stats.stoppedMs + gapMs, c.speeds.size() * 1000) << c.name;
        EXPECT_EQ(stats.maxSpeedKmh, 36) << c.name;
        // The moving average uses driving time only. For steady, 0.29 km over 30000 / 3.6e6 h
        // gives 34.8 km/h.
        EXPECT_NEAR(stats.movingAvgSpeedKmh, stats.distanceM / 1000 / (stats.drivingMs / 3.6e6),
                    1e-9)
            << c.name;
        ASSERT_TRUE(stats.start.point) << c.name;
        EXPECT_NEAR(stats.start.point->latitude, kLatitude, 1e-6) << c.name;
        EXPECT_EQ(stats.start.time, test::UtcSeconds(2014, 7, 1, 9, 0, 0)) << c.name;
        // The end time falls one second after the last fix, so 30 fixes from 09:00:00 end at
        // 09:00:30.
        EXPECT_EQ(stats.end.time, stats.start.time + static_cast<std::int64_t>(c.speeds.size()))
            << c.name;
    }
}

TEST(TripStatistics, ARunCountsItsRecordingsOneAfterTheOther) {
    RecordingRecipe first = StraightDrive(Speeds({{20, 36}}));
    RecordingRecipe second = StraightDrive(Speeds({{20, 0}}));
    // Places the second recording right after the first. iditText is set from the same clock so
    // that both agree.
    second.clock = first.clock.Plus(20);
    second.iditText = second.clock.Text();
    const ReadRecording a = WriteAndRead(first, "run-a");
    const ReadRecording b = WriteAndRead(second, "run-b");
    // Recording indexes 3 and 4 are carried through to the per-recording results unchanged.
    const RecordingToAnalyse run[] = {{&a.info, &a.telemetry, 3}, {&b.info, &b.telemetry, 4}};
    const RunAnalysis analysis = DriveAnalysis(kHarshEventPresets[0]).AnalyseRun(run, 1);
    ASSERT_EQ(analysis.recordings.size(), 2u);
    EXPECT_EQ(analysis.recordings[1].recordingIndex, 4);
    EXPECT_EQ(analysis.recordings[1].statistics.stoppedMs, 20000u);
    // Only the second recording stands, so its 20 s are the run's whole standing time, and the
    // first recording's 20 s are all the driving.
    EXPECT_EQ(analysis.statistics.stoppedMs, 20000u);
    EXPECT_EQ(analysis.statistics.drivingMs, 20000u);
    // The step from the last fix of one recording to the first of the next
    // belongs to the run alone.
    const double step = GeodesicDistanceM(*analysis.recordings[0].statistics.end.point,
                                          *analysis.recordings[1].statistics.start.point);
    // The standing recording adds no distance, so the run's distance is the first recording's 190
    // m plus the step across the join.
    EXPECT_NEAR(analysis.statistics.distanceM, analysis.recordings[0].statistics.distanceM + step,
                1e-6);
    // The second recording starts at 09:00:20 and has 20 fixes, so the run ends at 09:00:40.
    EXPECT_EQ(analysis.statistics.end.time, test::UtcSeconds(2014, 7, 1, 9, 0, 40));
}

TEST(DriveAnalysis, ALongRunGivesEachRecordingItsOwnFiguresInOrder) {
    // A run long enough to be shared out among threads, of two recordings
    // taking turns: each keeps its place and its own statistics, and asking
    // for the statistics alone changes none of them.
    const ReadRecording driving = WriteAndRead(StraightDrive(Speeds({{20, 36}})), "long-a");
    const ReadRecording standing = WriteAndRead(StraightDrive(Speeds({{20, 0}})), "long-b");
    std::vector<RecordingToAnalyse> run;
    // Indexes 0, 3, ... 63 stand and the rest drive: 22 standing and 42 driving recordings,
    // numbered 100 to 163.
    for (int i = 0; i < 64; ++i) {
        const ReadRecording& read = i % 3 == 0 ? standing : driving;
        run.push_back({&read.info, &read.telemetry, 100 + i});
    }
    const double drivingM = AnalyseAlone(driving).statistics.distanceM;
    const RunAnalysis full = DriveAnalysis(kHarshEventPresets[0]).AnalyseRun(run, 2);
    const RunAnalysis statisticsOnly =
        DriveAnalysis(kHarshEventPresets[0], DriveFigures::StatisticsOnly).AnalyseRun(run, 2);
    for (const RunAnalysis* analysis : {&full, &statisticsOnly}) {
        ASSERT_EQ(analysis->recordings.size(), run.size());
        for (int i = 0; i < 64; ++i) {
            const RecordingAnalysis& recording = analysis->recordings[i];
            EXPECT_EQ(recording.recordingIndex, 100 + i);
            // Exact equality: each driving recording in the run must give the same double as when
            // it is analysed alone.
            EXPECT_EQ(recording.statistics.distanceM, i % 3 == 0 ? 0 : drivingM) << i;
            EXPECT_EQ(recording.statistics.stoppedMs, i % 3 == 0 ? 20000u : 0u) << i;
            // Notes are compared with the full analysis, so a statistics-only analysis must note
            // exactly the same things.
            EXPECT_EQ(recording.notes.Texts(), full.recordings[i].notes.Texts()) << i;
        }
        EXPECT_EQ(analysis->statistics.distanceM, full.statistics.distanceM);
    }
    // Statistics-only analysis leaves every events list empty.
    for (const RecordingAnalysis& recording : statisticsOnly.recordings) {
        EXPECT_TRUE(recording.events.empty());
    }
}

TEST(TripStatistics, DistanceOfACityDriveAgreesWithTheGeodesicSumOfItsFixes) {
    // The generator's city drive waits at red lights, where its fixes stay
    // put: the sum over every pair of usable fixes is the distance driven.
    samplegen::DriveSpec drive;
    drive.driveStart = {2012, 5, 1, 10, 0, 0};
    drive.seconds = 120;
    drive.width = 32;
    drive.height = 24;
    drive.framesPerSecond = 1;
    const ReadRecording read = WriteAndRead(samplegen::MakeDrivingRecording(drive), "city");
    double sum = 0;
    std::optional<GeoPoint> previous;
    // GpsRecordCount turns the raw byte size into a record count. WorldPointOf yields nothing for
    // an unusable record.
    for (std::size_t i = 0; i < GpsRecordCount(read.telemetry.gps.size()); ++i) {
        const std::optional<GeoPoint> point = WorldPointOf(GpsRecordAt(read.telemetry.gps, i));
        if (point && previous) {
            double metres = 0;
            // Inverse on the WGS84 ellipsoid writes the geodesic length in metres into its last
            // argument.
            GeographicLib::Geodesic::WGS84().Inverse(previous->latitude, previous->longitude,
                                                     point->latitude, point->longitude, metres);
            sum += metres;
        }
        // Keeping the last usable point bridges unusable records, so the step across them is still
        // summed.
        previous = point ? point : previous;
    }
    const TripStatistics stats = AnalyseAlone(read).statistics;
    // Requires a real distance, so that the 0.5% comparison below means something.
    ASSERT_GT(sum, 500);
    EXPECT_NEAR(stats.distanceM, sum, sum * 0.005);
}

// Every real event of a labelled drive the mode can see is found within
// 1.5 s of its label, and nothing else is reported.
TEST(DriveAnalysis, ACardScannedForItsFiguresGivesWhatItsRecordingsReadAgainGive) {
    // The scan works out each recording's share and keeps its samples as
    // written (or none, for the statistics); the run's figures must not tell.
    for (const bool withGps : {true, false}) {
        // Three recordings from seed 21, made once with GPS and once without.
        samplegen::LabelledDriveSpec order;
        order.recordings = 3;
        order.seed = 21;
        order.withGps = withGps;
        const samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
        const fs::path folder = test::FreshFolder(withGps ? "scanned-card" : "scanned-card-no-gps");
        for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
            // Names FILE0001 to FILE0003; the single digit is enough for three files.
            const std::string name = "FILE000" + std::to_string(r + 1) + ".AVI";
            test::WriteRecording(folder / name, samplegen::BuildRecording(drive.recordings[r]));
        }
        // Scans the folder into a catalogue that keeps the telemetry named by keep. The checks
        // expect three files in one group and one analysis result.
        const auto scanned = [&](TelemetryToKeep keep, DriveFigures figures) {
            RecordingCatalog catalog;
            catalog.SetScanKeepsTelemetry(keep);
            EXPECT_EQ(catalog.FillFromFolder(folder.string()), 1);
            EXPECT_EQ(catalog.Files().size(), 3u);
            EXPECT_EQ(catalog.Groups().size(), 1u);
            return DriveAnalysis(kHarshEventPresets[0], figures).AnalyseCatalog(catalog);
        };
        const std::vector<RunAnalysis> events =
            scanned(TelemetryToKeep::StatisticsAndEvents, DriveFigures::StatisticsAndEvents);
        const std::vector<RunAnalysis> statistics =
            scanned(TelemetryToKeep::Statistics, DriveFigures::StatisticsOnly);

        // Reading all three recordings before taking any pointers matters: push_back may move the
        // vector's elements and leave earlier pointers dangling.
        std::vector<ReadRecording> read;
        std::vector<RecordingToAnalyse> run;
        for (int r = 0; r < 3; ++r) {
            read.push_back(WriteAndRead(drive.recordings[static_cast<std::size_t>(r)],
                                        "scanned-card-alone" + std::to_string(r)));
        }
        for (int r = 0; r < 3; ++r) {
            run.push_back({&read[static_cast<std::size_t>(r)].info,
                           &read[static_cast<std::size_t>(r)].telemetry, r});
        }
        const RunAnalysis alone = DriveAnalysis(kHarshEventPresets[0]).AnalyseRun(run, 1);
        ASSERT_EQ(events.size(), 1u);
        ASSERT_EQ(statistics.size(), 1u);
        // The mounting exists in both, and its forward axis comes from GPS exactly when the drive
        // has GPS.
        ASSERT_TRUE(events[0].mounting && alone.mounting);
        EXPECT_EQ(events[0].mounting->forwardFromGps, withGps);
        for (const RunAnalysis* card : {&events[0], &statistics[0]}) {
            // The figures of both scans must match the recordings read again exactly, including
            // the gaps.
            EXPECT_EQ(card->statistics.distanceM, alone.statistics.distanceM);
            EXPECT_EQ(card->statistics.gpsGapsMs, alone.statistics.gpsGapsMs);
            for (std::size_t r = 0; r < 3; ++r) {
                const RecordingAnalysis& got = card->recordings[r];
                const RecordingAnalysis& want = alone.recordings[r];
                EXPECT_EQ(got.statistics.drivingMs, want.statistics.drivingMs) << r;
                EXPECT_EQ(got.statistics.maxSpeedKmh, want.statistics.maxSpeedKmh) << r;
                EXPECT_EQ(got.notes.Texts(), want.notes.Texts()) << r;
            }
        }
        std::size_t eventCount = 0;
        for (std::size_t r = 0; r < 3; ++r) {
            // Events are compared only for the scan that kept samples for events. The
            // statistics-only scan's lists are empty by design.
            const std::vector<HarshEvent>& got = events[0].recordings[r].events;
            const std::vector<HarshEvent>& want = alone.recordings[r].events;
            ASSERT_EQ(got.size(), want.size()) << r;
            for (std::size_t e = 0; e < got.size(); ++e) {
                EXPECT_EQ(got[e].kind, want[e].kind);
                EXPECT_EQ(got[e].peakMs, want[e].peakMs);
                EXPECT_EQ(got[e].peakG, want[e].peakG);
            }
            eventCount += got.size();
        }
        // Without at least one event, the comparison above would pass vacuously.
        EXPECT_GT(eventCount, 0u);
        // A scan that kept no samples cannot say there were no events.
        RecordingCatalog statisticsOnly;
        statisticsOnly.SetScanKeepsTelemetry(TelemetryToKeep::Statistics);
        statisticsOnly.FillFromFolder(folder.string());
        // A catalogue scanned for statistics only, analysed with the default figures, must throw
        // rather than return empty event lists.
        EXPECT_THROW(DriveAnalysis(kHarshEventPresets[0]).AnalyseCatalog(statisticsOnly),
                     std::logic_error);
    }
}

TEST(HarshEvents, LabelledDrivesWithTiltNoiseAndDistractors) {
    struct Case {
        const char* name;
        bool withGps;
        bool withGSensor;
        std::vector<std::string> seen;  // kinds this mode can find
    };
    for (const Case& c :
         {Case{"gps-and-gsensor", true, true, {"braking", "acceleration", "cornering", "impact"}},
          // Without GPS the forward axis is the one of largest
          // variance, which on a drive of many turns may be the
          // lateral one: only impacts are sure to keep their kind.
          Case{"gsensor-only", false, true, {"impact"}},
          Case{"gps-only", true, false, {"braking", "acceleration"}}}) {
        // Two seeds give two different sets of manoeuvres and distractors for each mode.
        for (std::uint32_t seed : {11u, 12u}) {
            samplegen::LabelledDriveSpec order;
            order.recordings = 2;
            order.seed = seed;
            order.withGps = c.withGps;
            order.withGSensor = c.withGSensor;
            const samplegen::LabelledDrive drive = samplegen::MakeLabelledDrive(order);
            std::vector<ReadRecording> read;
            for (std::size_t r = 0; r < drive.recordings.size(); ++r) {
                read.push_back(
                    WriteAndRead(drive.recordings[r], std::string(c.name) + std::to_string(r)));
            }
            std::vector<RecordingToAnalyse> run;
            for (std::size_t r = 0; r < read.size(); ++r) {
                run.push_back({&read[r].info, &read[r].telemetry, static_cast<int>(r)});
            }
            // Every recording gets its index as its position, so label.recording can index
            // analysis.recordings directly.
            const RunAnalysis analysis = DriveAnalysis(kHarshEventPresets[0]).AnalyseRun(run, 0);
            const auto near = [](const samplegen::DriveLabel& label, const HarshEvent& event) {
                // The peak is within 1500 ms of the label either way.
                return std::llabs(label.peakMs - static_cast<std::int64_t>(event.peakMs)) <= 1500;
            };
            // Every real label of a kind this mode can see must be matched by an event of that
            // kind near it in its own recording.
            for (const samplegen::DriveLabel& label : drive.labels) {
                const bool seen =
                    std::find(c.seen.begin(), c.seen.end(), label.kind) != c.seen.end();
                if (label.distractor || !seen) {
                    continue;
                }
                const std::vector<HarshEvent>& events =
                    analysis.recordings[static_cast<std::size_t>(label.recording)].events;
                EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                        [&](const HarshEvent& e) {
                                            return HarshEventKindName(e.kind) == label.kind &&
                                                   near(label, e);
                                        }))
                    << c.name << " seed " << seed << ": " << label.manoeuvre << " at "
                    << label.peakMs;
            }
            // Conversely, every event must lie near a real label of the same recording. The kind
            // is not checked here, so a cornering reported under another kind still passes.
            for (std::size_t r = 0; r < analysis.recordings.size(); ++r) {
                for (const HarshEvent& event : analysis.recordings[r].events) {
                    const bool labelled = std::any_of(
                        drive.labels.begin(), drive.labels.end(), [&](const auto& label) {
                            return !label.distractor && label.recording == static_cast<int>(r) &&
                                   near(label, event);
                        });
                    EXPECT_TRUE(labelled)
                        << c.name << " seed " << seed << ": invented "
                        << HarshEventKindName(event.kind) << " at " << event.peakMs;
                }
            }
        }
    }
}

TEST(HarshEvents, BadInputGivesWhatCanBeKnownAndInventsNothing) {
    // A calm minute at 40 km/h, damaged one way at a time. None of these
    // may crash or report an event; each says what it left out.
    const auto samples = [](RecordingRecipe& recipe, std::size_t from, std::size_t count,
                            samplegen::GSample value) {
        for (std::size_t j = from; j < std::min(from + count, recipe.gsensor.size()); ++j) {
            recipe.gsensor[j] = value;
        }
    };
    struct Case {
        const char* name;
        std::function<void(RecordingRecipe&)> damage;
        std::function<bool(const TelemetryNotes&)> noted;
    };
    // The clean drive has 60 fixes and 600 samples. Doubling the samples gives 600 past the video,
    // doubling the fixes gives 60 past it, and fixes 20 to 24 at 95 degrees 30 minutes give 5 off
    // the globe.
    const Case cases[] = {
        {"no-gps", [](RecordingRecipe& r) { r.gps.clear(); },
         [](const TelemetryNotes& n) { return n.noGps; }},
        {"no-gsensor", [](RecordingRecipe& r) { r.gsensor.clear(); },
         [](const TelemetryNotes& n) { return n.noGSensor; }},
        {"gps-rate-0", [](RecordingRecipe& r) { r.gpsRateWord = 0; },
         [](const TelemetryNotes& n) { return n.gpsRateMissing; }},
        // The rate then follows from the samples and the length.
        {"gsensor-rate-0", [](RecordingRecipe& r) { r.gsensorRateWord = 0x0200; },
         [](const TelemetryNotes& n) { return !n.noGSensor; }},
        {"gsensor-longer-than-video",
         [](RecordingRecipe& r) {
             // Appends a second copy of every sample, so half of them lie past the end of the
             // video.
             r.gsensor.insert(r.gsensor.end(), r.gsensor.begin(), r.gsensor.end());
         },
         [](const TelemetryNotes& n) { return n.samplesPastVideo == 600; }},
        {"fixes-off-the-globe",
         [](RecordingRecipe& r) {
             for (std::size_t i = 20; i < 25; ++i) {
                 r.gps[i].latitudeRaw = 9530;  // 95 degrees 30 minutes
             }
         },
         [](const TelemetryNotes& n) { return n.fixesOffTheGlobe == 5; }},
        // A fix 5 km off for a second, at 40 km/h: a glitch, not a trip.
        {"position-jump",
         [](RecordingRecipe& r) {
             // 4 minutes of longitude at 47 degrees is 4 / 60 * 111195 * cos 47, about 5 km.
             r.gps[30].longitudeRaw += 4;
             r.gsensor.clear();
         },
         [](const TelemetryNotes& n) { return n.positionJumps == 1; }},
        {"gps-longer-than-video",
         [](RecordingRecipe& r) {
             r.gps.insert(r.gps.end(), r.gps.begin(), r.gps.end());
             r.gsensor.clear();
         },
         [](const TelemetryNotes& n) { return n.fixesPastVideo == 60; }},
        {"speed-no-car-drives",
         [](RecordingRecipe& r) {
             // A speed no car reaches must be noted as a position jump, the same as a jump in
             // position.
             r.gps[30].speedKmh = 4881;
             r.gsensor.clear();
         },
         [](const TelemetryNotes& n) { return n.positionJumps == 1; }},
        {"speed-spike-without-gsensor",
         [](RecordingRecipe& r) {
             // A one-second speed spike with no G-sensor must not produce a braking or
             // acceleration event.
             r.gps[30].speedKmh = 90;
             r.gsensor.clear();
         },
         [](const TelemetryNotes& n) { return n.noGSensor; }},
        {"constant-samples",
         [&](RecordingRecipe& r) {
             // Constant samples that are not at full scale are not counted as stuck.
             samples(r, 0, 600, {3, -2, 60});
         },
         [](const TelemetryNotes& n) { return n.stuckSamples == 0; }},
        {"zero-samples",
         [&](RecordingRecipe& r) {
             samples(r, 0, 600, {0, 0, 0});
         },
         [](const TelemetryNotes& n) { return n.noGSensor; }},
        {"stuck-at-full-scale",
         [&](RecordingRecipe& r) {
             // All 600 samples at the byte's extremes are counted as stuck, and the G-sensor is
             // then treated as absent.
             samples(r, 0, 600, {127, -128, 127});
         },
         [](const TelemetryNotes& n) { return n.stuckSamples == 600 && n.noGSensor; }},
        {"stuck-for-five-seconds",
         [&](RecordingRecipe& r) {
             // Fifty samples at ten a second is five seconds from sample 300 pinned at full scale.
             samples(r, 300, 50, {-128, 127, 127});
         },
         [](const TelemetryNotes& n) { return n.stuckSamples == 50; }},
    };
    for (const Case& c : cases) {
        RecordingRecipe recipe = StraightDrive(Speeds({{60, 40}}));
        c.damage(recipe);
        const RunAnalysis analysis = AnalyseAlone(WriteAndRead(recipe, c.name));
        const RecordingAnalysis& recording = analysis.recordings[0];
        // The streamed message runs only when the expectation fails, which is exactly when
        // events[0] exists.
        EXPECT_TRUE(recording.events.empty())
            << c.name << ": " << HarshEventKindName(recording.events[0].kind) << " at "
            << recording.events[0].peakMs;
        EXPECT_TRUE(c.noted(recording.notes)) << c.name;
        if (!recording.notes.noGps) {
            // 59 steps of 40 / 3.6 m come to about 655.6 m. A jump, extra fixes or fixes off the
            // globe must not change that figure.
            EXPECT_NEAR(recording.statistics.distanceM, 59 * 40 / 3.6, 59 * 40 / 3.6 * 0.005)
                << c.name;
        }
    }
}

TEST(HarshEvents, AnImpactOnASingleSampleIsSuspected) {
    // A knock across the car in the middle of a calm minute, as the sensor
    // (full scale 2 G) shows it on one or two samples; a pothole's jolt up
    // and down is no impact.
    struct Case {
        const char* name;
        std::vector<samplegen::GSample> spike;
        // True or false is the expected suspected flag on the one impact.
        std::optional<bool> suspected;  // none: no impact
    };
    // At 64 counts per G, 110 counts is about 1.7 G across the car on one sample. The pothole
    // pushes the vertical axis up to 127 and then down to 10.
    for (const Case& c : {Case{"one-sample", {{110, 0, 64}}, true},
                          Case{"two-samples", {{60, 0, 64}, {70, 0, 64}}, false},
                          Case{"saturated", {{127, 0, 64}, {127, 0, 64}}, false},
                          Case{"pothole", {{0, 0, 127}, {0, 0, 10}}, std::nullopt}}) {
        RecordingRecipe recipe = StraightDrive(Speeds({{60, 40}}));
        // Overwrites from sample 300, which is 30 s into the minute.
        std::copy(c.spike.begin(), c.spike.end(), recipe.gsensor.begin() + 300);
        const std::vector<HarshEvent> events =
            AnalyseAlone(WriteAndRead(recipe, c.name)).recordings[0].events;
        if (!c.suspected) {
            EXPECT_TRUE(events.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].kind, HarshEventKind::Impact) << c.name;
        // At ten samples a second, peakMs / 100 is the sample index, so the peak must fall on one
        // of the spike's samples.
        EXPECT_GE(events[0].peakMs / 100, 300u) << c.name;
        EXPECT_LT(events[0].peakMs / 100, 300u + c.spike.size()) << c.name;
        EXPECT_EQ(events[0].suspected, *c.suspected) << c.name;
        EXPECT_EQ(events[0].speedBeforeKmh, 40) << c.name;
        // A single-sample impact must have a confidence below 0.5; two-sample impacts need only
        // stay below 1.
        EXPECT_LT(events[0].confidence, c.spike.size() == 1 ? 0.5 : 1.0) << c.name;
    }
}

}  // namespace
}  // namespace tavrel
