// Writes the seed corpus of the fuzzers: a few small generated recordings,
// with and without telemetry, audio and date.

#include <filesystem>
#include <iostream>

#include "samplegen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUTDIR\n";
        return 2;
    }
    namespace sg = tavrel::samplegen;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    sg::RecordingRecipe plain;
    plain.width = 32;
    plain.height = 24;
    plain.framesPerSecond = 2;
    plain.frameCount = 2;
    plain.iditText = "2012-05-01 10:20:30";
    sg::WriteFile(folder / "plain.avi", sg::BuildRecording(plain).Serialize());

    sg::RecordingRecipe telemetry = plain;
    telemetry.iditText.reset();
    telemetry.withAudio = false;
    telemetry.gpsRateWord = 5;
    telemetry.gsensorRateWord = 0x20A;
    telemetry.gps.resize(3);
    telemetry.gps[2].clock = sg::WallClock{2012, 5, 1, 10, 0, 5};
    telemetry.gsensor.resize(5);
    sg::WriteFile(folder / "telemetry.avi", sg::BuildRecording(telemetry).Serialize());

    // A short drive for the telemetry fuzzer: positions the map draws and the
    // exports write, a record without a fix, one off the globe, and G-sensor
    // samples whose rate follows from their count.
    sg::RecordingRecipe drive = plain;
    drive.frameCount = 4;
    drive.gpsRateWord = 2;
    drive.gsensorRateWord = 0x200;
    drive.gps.resize(4);
    for (std::size_t i = 0; i < drive.gps.size(); ++i) {
        drive.gps[i].latitudeRaw = 2503.5 + static_cast<double>(i) * 0.01;
        drive.gps[i].longitudeRaw = -7400.5;
        drive.gps[i].speedKmh = 40;
        drive.gps[i].headingHalf = 45;
        drive.gps[i].clock = sg::WallClock{2012, 5, 1, 10, 0, static_cast<int>(i)};
    }
    drive.gps[1].status = 0;
    drive.gps[3].latitudeRaw = -9500;
    drive.gsensor = {{64, -128, 0}, {1, 2, 3}, {-1, -2, -3}, {127, 0, -127}};
    sg::WriteFile(folder / "drive.avi", sg::BuildRecording(drive).Serialize());

    // What the trip statistics and harsh events must bear: a minute's drive
    // without GPS, without G-sensor, with rates of 0, with more G-sensor
    // samples than video, fixes off the globe or jumping faster than
    // 300 km/h, and constant or saturated samples.
    sg::RecordingRecipe minute = plain;
    minute.frameCount = 120;
    minute.withAudio = false;
    minute.gpsRateWord = 1;
    minute.gsensorRateWord = 0x20A;
    for (int i = 0; i < 60; ++i) {
        sg::GpsFix fix;
        fix.latitudeRaw = 4722 + i * 0.006;
        fix.longitudeRaw = 832.5;
        fix.speedKmh = static_cast<std::uint16_t>(i < 30 ? 40 : 40 - (i - 30));
        minute.gps.push_back(fix);
        for (int j = 0; j < 10; ++j) {
            minute.gsensor.push_back(
                {static_cast<std::int8_t>(j % 3), static_cast<std::int8_t>(i == 31 ? -40 : 0), 64});
        }
    }
    const auto write = [&](const char* name, const sg::RecordingRecipe& recipe) {
        sg::WriteFile(folder / name, sg::BuildRecording(recipe).Serialize());
    };
    write("minute.avi", minute);
    sg::RecordingRecipe damaged = minute;
    damaged.gps.clear();
    write("minute-no-gps.avi", damaged);
    damaged = minute;
    damaged.gsensor.clear();
    write("minute-no-gsensor.avi", damaged);
    damaged = minute;
    damaged.gpsRateWord = 0;
    damaged.gsensorRateWord = 0;
    write("minute-rates-0.avi", damaged);
    damaged = minute;
    damaged.gsensor.insert(damaged.gsensor.end(), minute.gsensor.begin(), minute.gsensor.end());
    write("minute-gsensor-too-long.avi", damaged);
    damaged = minute;
    damaged.gps[10].latitudeRaw = 9530;
    damaged.gps[11].longitudeRaw = -18100;
    damaged.gps[20].longitudeRaw += 5;  // a jump of 100 km
    write("minute-glitches.avi", damaged);
    damaged = minute;
    damaged.gsensor.assign(minute.gsensor.size(), {127, -128, 127});
    write("minute-stuck.avi", damaged);
    damaged.gsensor.assign(minute.gsensor.size(), {0, 0, 0});
    write("minute-constant.avi", damaged);

    sg::RecordingRecipe audioOnly = plain;
    audioOnly.withVideo = false;
    sg::WriteFile(folder / "audio-only.avi", sg::BuildRecording(audioOnly).Serialize());
    return 0;
}
