/*
 * Tests the PDF evidence report writer by building one set of facts for a short drive and writing
 * them to a file. The file is then read back through the pdftotext, pdfinfo and pdfimages
 * command-line tools. Each case changes a fresh copy of those facts and checks three things: the
 * page count is one or two, some phrases appear, and others do not. A second test passes a
 * language code and an optional map image to the writer's constructor. It also checks that a path
 * inside a missing folder yields an error text instead of the empty string that means success.
 */
#include "pdfevidencereport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>

#include "testsupport.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// A minute before and after an incident on a short drive with GPS, two
// recordings and two events.
EvidenceFacts DriveFacts() {
    EvidenceFacts facts;
    facts.incidentTime = test::UtcSeconds(2026, 5, 1, 10, 22, 33);
    facts.incidentPlace = GeoPoint{48.137154, 11.576124};
    facts.speedBeforeKmh = 52.4;
    facts.speedAfterKmh = 3.1;
    facts.peakG = 0.83;
    facts.fromMs = 540'000;
    facts.toMs = 660'000;
    facts.incidentSpanMs = 60'000;
    facts.hasGps = true;
    // Gives 121 fixes, one per second. Their times run from 0 to 120,000 ms, the same length as
    // the span from fromMs to toMs.
    for (std::uint64_t ms = 0; ms <= 120'000; ms += 1'000) {
        const double along = static_cast<double>(ms) / 120'000;
        // Speed holds at 52 km/h for the first minute, then falls linearly to zero over four
        // seconds. At 62,000 ms it is 52 × (1 − 0.5) = 26, and from 64,000 ms on, max clamps it at
        // 0.
        const double speedKmh = ms < 60'000 ? 52 : 52 * std::max(0.0, 1 - (ms - 60'000.0) / 4'000);
        facts.track.push_back(
            {ms, {48.130 + 0.01 * along, 11.570 + 0.012 * along * along}, speedKmh});
    }
    for (std::uint64_t ms = 0; ms <= 120'000; ms += 100) {
        // Braking of −0.8 G lasts for the same four seconds as the speed drop; the rest is a small
        // wave.
        const double braking = ms > 60'000 && ms < 64'000 ? -0.8 : 0.02 * std::sin(ms / 700.0);
        facts.samples.push_back({ms, braking, 0.05 * std::cos(ms / 900.0), 1.0});
    }
    RunEvent braking;
    braking.kind = RunEventKind::Braking;
    braking.peakG = 0.83;
    braking.speedBeforeKmh = 52.4;
    braking.speedAfterKmh = 3.1;
    braking.peakTime = facts.incidentTime;
    facts.events.push_back(braking);
    RunEvent locked;
    locked.kind = RunEventKind::LockedRecording;
    // Places the locked recording's event before the braking peak, so the facts hold two events of
    // different kinds.
    locked.peakTime = facts.incidentTime - 20;
    facts.events.push_back(locked);
    facts.preset = *FindHarshEventPreset("van");
    // The two 64-character hash strings differ only in their last character, so the test can find
    // each one separately in the text.
    facts.recordings = {
        {"MOVIE/FILE0009.AVI", 61'000'000, std::string(64, 'a')},
        {"MOVIE/FILE0010.AVI", 61'500'000, std::string(63, 'b') + 'c'},
    };
    facts.program = "tavrel 1.0";
    facts.madeBy = "assessor";
    facts.madeAt = test::UtcSeconds(2026, 5, 3, 8, 0, 0);
    return facts;
}

struct PdfText {
    std::string text;
    int pages = 0;
};

PdfText ReadPdf(const fs::path& pdf) {
    // Quotes the path for the shell, because case names with spaces become the file names.
    const std::string quoted = "'" + pdf.string() + "'";
    PdfText read;
    read.text = test::RunCommand("pdftotext -layout " + quoted + " -").output;
    const std::string info = test::RunCommand("pdfinfo " + quoted).output;
    const auto pages = info.find("Pages:");
    if (pages != std::string::npos) {
        // Skips the six characters of "Pages:"; atoi then passes over the spaces before the
        // number.
        read.pages = std::atoi(info.c_str() + pages + 6);
    }
    return read;
}

TEST(EvidenceReport, TellsTheIncidentTheSpanAndTheRecordingsOnAtMostTwoPages) {
    const fs::path folder = test::FreshFolder("evidencereport");
    struct Case {
        const char* name;
        void (*change)(EvidenceFacts&);
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"drive with GPS",
         [](EvidenceFacts&) {},
         {"Evidence report", "2026-05-01 10:22:33", "48.137154, 11.576124", "52 km/h / 3 km/h",
          "0.83 G", "Harsh braking", "Locked by the camera", "van preset", "0.38 G",
          std::string(64, 'a'), std::string(63, 'b') + 'c', "MOVIE/FILE0010.AVI",
          "made by assessor on 2026-05-03 08:00:00", "tavrel 1.0", "Page 2 of 2"},
         {"No GPS", "cut short", "Another run"}},
        {"no GPS, cut short at both ends beside another run",
         [](EvidenceFacts& facts) {
             facts.hasGps = false;
             facts.track.clear();
             // With the place and both speeds emptied, the report must print "unknown / unknown"
             // and must not print the coordinates.
             facts.incidentPlace.reset();
             facts.speedBeforeKmh.reset();
             facts.speedAfterKmh.reset();
             facts.cutShortAtRunStart = true;
             facts.cutShortAtRunEnd = true;
             facts.otherRunLeftOut = true;
             facts.events.clear();
         },
         {"No GPS", "cut short at the run's start", "cut short at the run's end",
          "taken from this run alone", "No event was found in the span", "unknown / unknown"},
         {"Track of the span", "48.137154"}},
        {"more events and recordings than two pages hold",
         [](EvidenceFacts& facts) {
             // Copies of the first event and recording grow the lists past what two pages hold, so
             // the report must point to the separate files.
             facts.events.resize(80, facts.events.front());
             facts.recordings.resize(120, facts.recordings.front());
         },
         {"more: see data/events.json", "more: see manifest-sha256.txt"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvidenceFacts facts = DriveFacts();
        c.change(facts);
        const fs::path pdf = folder / (std::string(c.name) + ".pdf");
        // An empty string from the writer means the PDF was written.
        ASSERT_EQ(PdfEvidenceReportWriter()(facts, pdf.string()), "");
        const PdfText read = ReadPdf(pdf);
        EXPECT_GE(read.pages, 1);
        EXPECT_LE(read.pages, 2);
        for (const std::string& text : c.expected) {
            EXPECT_NE(read.text.find(text), std::string::npos) << text << "\n" << read.text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(read.text.find(text), std::string::npos) << text;
        }
    }
}

TEST(EvidenceReport, IsWrittenInTheLanguageGivenWithTheMapGivenAndSaysWhenItCannotBeWritten) {
    const fs::path folder = test::FreshFolder("evidencereport-language");
    const fs::path pdf = folder / "report.pdf";
    ASSERT_EQ(PdfEvidenceReportWriter({}, 0x0411)(DriveFacts(), pdf.string()), "");
    EXPECT_NE(ReadPdf(pdf).text.find("証拠レポート"), std::string::npos);
    const auto images = [](const fs::path& file) {
        const std::string list = test::RunCommand("pdfimages -list '" + file.string() + "'").output;
        // The listing starts with two heading lines, so the line count minus two is the number of
        // images.
        return std::count(list.begin(), list.end(), '\n') - 2;  // below two heading lines
    };
    // Without a map image, the track is drawn as vector graphics, so the PDF holds no embedded
    // image.
    EXPECT_EQ(images(pdf), 0);  // the track is drawn

    // The viewer's map of the span takes the drawing's place.
    QImage map(800, 500, QImage::Format_RGB32);
    map.fill(Qt::darkGreen);
    const fs::path withMap = folder / "map.pdf";
    ASSERT_EQ(PdfEvidenceReportWriter(map)(DriveFacts(), withMap.string()), "");
    EXPECT_EQ(images(withMap), 1);

    const std::string error =
        PdfEvidenceReportWriter()(DriveFacts(), (folder / "missing" / "report.pdf").string());
    // The folder "missing" is never created, so the writer must fail and report it.
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
}

}  // namespace
}  // namespace tavrel
