/*
 * Exercises KML export end to end: each test writes recordings into a fresh card folder, lists
 * them with RecordingCatalog::FillFromFolder, makes one current with LoadTelemetry and then calls
 * ExportKml with an output folder prefix. The written file is compared byte for byte with Header
 * and kFooter, or read back through expat. Export succeeds only when the current recording's own
 * track is loaded, so every passing case keeps that order of calls. Further tests check that
 * KmlTrackWriter leaves an earlier file untouched when writes fail, how deleting or refilling the
 * catalog affects a loaded track, and where GetGpsLogFolder points.
 */
#include <gtest/gtest.h>

#include <expat.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "documentsfolder.h"
#include "kmlexport.h"
#include "kmltrackwriter.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "testsupport.h"
#include "trackplotter.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::GpsFix;

// Reads the whole file as raw bytes, in binary mode so nothing is translated; a file that cannot
// be opened gives an empty string, which then fails the comparison.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Expected text of an export up to and including the opening coordinates tag; title and pathText
// are inserted as given, so callers pass them already XML-escaped. The document's description line
// is indented with a tab, unlike the rest, and the export must match that exactly.
std::string Header(const std::string& title, const std::string& pathText) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
           "  <Document>\n"
           "    <name>" +
           title +
           "</name>\n"
           "\t<description></description>\n"
           "    <Style id=\"blueLine\">\n"
           "      <LineStyle>\n"
           "        <color>ffff0000</color>\n"
           "        <width>4</width>\n"
           "      </LineStyle>\n"
           "    </Style>\n"
           "    <Placemark>\n"
           "      <name>CAR PATH</name>\n"
           "      <description>GPS Path of Car DV " +
           pathText +
           "</description>\n"
           "      <styleUrl>#blueLine</styleUrl>\n"
           "      <LineString>\n"
           "        <altitudeMode>relative</altitudeMode>\n"
           "        <coordinates>\n";
}

// Starts with a newline, so an empty track leaves a blank line between the coordinate tags, and a
// track's last point, which ends in its own newline, is also followed by one blank line.
const std::string kFooter =
    "\n"
    "        </coordinates>\n"
    "      </LineString>\n"
    "    </Placemark>\n"
    "  </Document>\n"
    "</kml>\n";

// Gives each test an empty card folder and an empty output folder; m_out ends in a slash because
// ExportKml joins it to the file name as a plain string.
class KmlExport : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::FreshFolder("kml-card");
        m_out = test::FreshFolder("kml-out").string() + "/";
    }

    // Writes one recording carrying the given fixes that starts at 2012-05-01 10:20:30, the time
    // that appears in the exported file name and description.
    void Record(const fs::path& relativePath, std::vector<GpsFix> fixes) {
        samplegen::RecordingRecipe recipe = test::ShortRecording(5, {2012, 5, 1, 10, 20, 30});
        recipe.gpsRateWord = 1;
        recipe.gps = std::move(fixes);
        test::WriteRecording(m_root / relativePath, samplegen::BuildRecording(recipe));
    }

    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; LoadTelemetry(0) makes the first listed recording current with its track loaded, which
    // ExportKml requires.
    KmlExportResult ExportFirst() {
        EXPECT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
        EXPECT_TRUE(m_catalog.LoadTelemetry(0));
        return ExportKml(m_catalog, m_out);
    }

    fs::path m_root;
    std::string m_out;
    RecordingCatalog m_catalog;
};

TEST_F(KmlExport, WritesTheUsableFixesOfARecordingInASubfolder) {
    GpsFix fix;
    // Raw values are degrees and minutes run together: 2503.5 is 25 + 3.5/60 = 25.058333 and
    // 12130.25 is 121 + 30.25/60 = 121.504167, as the expected point shows.
    fix.latitudeRaw = 2503.5;
    fix.longitudeRaw = 12130.25;
    fix.altitude = 35;
    GpsFix noFix = fix;
    noFix.status = 0;
    GpsFix outOfRange = fix;
    outOfRange.longitudeRaw = 19990;  // 199.9 before conversion, 200.5 after
    // Only the first fix is usable: noFix has status 0 and outOfRange converts to a longitude out
    // of range, so both are left out of the track.
    Record("MOVIE/FILE0001.AVI", {fix, noFix, outOfRange});

    const auto result = ExportFirst();
    ASSERT_TRUE(result.ok);
    // The file name is the recording's stem, then its start date and time, then .KML; the MOVIE
    // folder is not part of it.
    EXPECT_EQ(result.path, m_out + "FILE0001_2012_05_01_10-20-30.KML");
    // Points are written longitude, latitude, altitude with six decimals; the description joins
    // folder and name with two slashes.
    EXPECT_EQ(ReadText(result.path),
              Header("FILE0001.AVI", "\"MOVIE//FILE0001.AVI\" 2012/05/01 10:20:30") +
                  "121.504167,25.058333,35\n" + kFooter);
    // Readable as any new file of the user's is, though written under another
    // name first.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    // umask can only be read by setting it, so it is set to 0 and put straight back; the exported
    // file must carry 0666 less that mask.
    EXPECT_EQ(static_cast<mode_t>(fs::status(result.path).permissions()), 0666 & ~umask);
}

TEST_F(KmlExport, RecordingAtTheTopWithoutFixesGivesAnEmptyTrack) {
    // At the card's top the folder part is empty, so the description's path begins with the slash,
    // and no fixes gives the header directly followed by the footer.
    Record("FILE0001.AVI", {});
    // An earlier export of the same name is overwritten without asking.
    samplegen::WriteFile(m_out + "FILE0001_2012_05_01_10-20-30.KML", {'o', 'l', 'd'});
    const auto result = ExportFirst();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(ReadText(result.path),
              Header("FILE0001.AVI", "\"/FILE0001.AVI\" 2012/05/01 10:20:30") + kFooter);
}

TEST_F(KmlExport, HeaderTextsAreEscaped) {
    Record("R&D/FILE0001<1>.MOV", {});
    const auto result = ExportFirst();
    ASSERT_TRUE(result.ok);
    // Only the texts inside the file are escaped; the output file name keeps the name's characters
    // as they are and drops the extension.
    EXPECT_EQ(result.path, m_out + "FILE0001<1>_2012_05_01_10-20-30.KML");
    EXPECT_EQ(
        ReadText(result.path),
        Header("FILE0001&lt;1&gt;.MOV", "\"R&amp;D//FILE0001&lt;1&gt;.MOV\" 2012/05/01 10:20:30") +
            kFooter);
}

// The texts of the <name> and <description> elements of a KML file, as a
// conforming XML parser reads them; nothing when the file is not
// well-formed XML.
struct KmlTexts {
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
};

// Runs expat over the whole text in one final call. The start handler opens a new empty string for
// every name or description element at any depth, the character handler appends to it, and any end
// tag stops collecting. Character data can arrive in several pieces, hence the append. On failure,
// error holds expat's message and line, and nothing is returned.
std::optional<KmlTexts> ParseKml(const std::string& xml, std::string& error) {
    struct State {
        KmlTexts texts;
        // Points at the last string of one of the two vectors; it stays valid because neither
        // vector grows again before the next start tag resets it.
        std::string* collecting = nullptr;
    } state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char**) {
            auto* s = static_cast<State*>(data);
            const std::string element = name;
            std::vector<std::string>* list = element == "name"          ? &s->texts.names
                                             : element == "description" ? &s->texts.descriptions
                                                                        : nullptr;
            if (list != nullptr) {
                list->emplace_back();
                s->collecting = &list->back();
            }
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->collecting = nullptr; });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto* s = static_cast<State*>(data);
        if (s->collecting != nullptr) {
            s->collecting->append(text, static_cast<std::size_t>(length));
        }
    });
    const bool parsed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!parsed) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
    }
    XML_ParserFree(parser);
    return parsed ? std::optional<KmlTexts>(state.texts) : std::nullopt;
}

// Names are bytes on Linux: whatever a card's folder and file names hold, the
// KML file is well-formed XML in UTF-8 and says as much of the name as it can.
TEST(KmlExportOfNames, AnyBytesInANameGiveWellFormedXml) {
    struct Case {
        std::string folder;
        std::string name;
        std::string folderText;  // as an XML parser reads them from the file
        std::string nameText;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Each case pairs raw folder and file bytes with the text a parser must read back:
    // unacceptable bytes come back as one or more U+FFFD, several control characters vanish while
    // tab stays, and proper UTF-8 and &<> come through unchanged.
    const std::vector<Case> cases = {
        {"MOVIE", "FILE0001 bad\xC3(.MOV", "MOVIE", "FILE0001 bad" + r + "(.MOV"},
        {"R\x80\xBF", "FILE0002.AVI", "R" + r + r, "FILE0002.AVI"},
        {"overlong\xC0\xAF", "FILE0003.AVI", "overlong" + r + r, "FILE0003.AVI"},
        {"surrogate\xED\xA0\x80", "FILE0004.AVI", "surrogate" + r + r + r, "FILE0004.AVI"},
        {"beyond\xF4\x90\x80\x80", "FILE0005.AVI", "beyond" + r + r + r + r, "FILE0005.AVI"},
        {"MOVIE", "FILE0006 cut\xF0\x9F\x98", "MOVIE", "FILE0006 cut" + r},
        {"MOVIE", "FILE0007 cut\xF0\x9F\x98.MOV", "MOVIE", "FILE0007 cut" + r + ".MOV"},
        {"bell\x07"
         "esc\x1B"
         "[31m",
         "FILE0008\x7F\x01.MOV", "bellesc[31m", "FILE0008.MOV"},
        {"line\nfeed\rreturn", "FILE0009\tA.MOV", "linefeedreturn", "FILE0009\tA.MOV"},
        {"c1\xC2\x85\xC2\x9F", "FILE0010\xEF\xBF\xBF.MOV", "c1", "FILE0010" + r + ".MOV"},
        {"Fahrt M\xC3\xBCnchen \xE6\x97\xA5\xF0\x9F\x9A\x97", "FILE0011&<1>.MOV",
         "Fahrt M\xC3\xBCnchen \xE6\x97\xA5\xF0\x9F\x9A\x97", "FILE0011&<1>.MOV"},
    };
    for (const Case& c : cases) {
        // Fresh folders per case keep exactly one recording on the card and an empty output
        // folder.
        const fs::path root = test::FreshFolder("kml-names");
        samplegen::RecordingRecipe recipe = test::ShortRecording(2, {2012, 5, 1, 10, 20, 30});
        recipe.gpsRateWord = 1;
        recipe.gps.resize(1);
        recipe.gps[0].latitudeRaw = 2503.5;
        recipe.gps[0].longitudeRaw = 12130.25;
        test::WriteRecording(root / c.folder / c.name, samplegen::BuildRecording(recipe));
        RecordingCatalog catalog;
        ASSERT_EQ(catalog.FillFromFolder(root.string()), 1);
        // Checks that the odd name is still listed as exactly one file before its track is loaded.
        ASSERT_EQ(catalog.Files().size(), 1u) << c.folder << '/' << c.name;
        ASSERT_TRUE(catalog.LoadTelemetry(0));
        const KmlExportResult result =
            ExportKml(catalog, test::FreshFolder("kml-names-out").string() + "/");
        ASSERT_TRUE(result.ok) << result.path;

        std::string error;
        const std::optional<KmlTexts> texts = ParseKml(ReadText(result.path), error);
        ASSERT_TRUE(texts) << c.folder << '/' << c.name << ": " << error;
        // names[0] is the document's name and names[1] the placemark's CAR PATH; descriptions[0]
        // is the document's empty one, so the path text is descriptions[1].
        ASSERT_EQ(texts->names.size(), 2u);
        EXPECT_EQ(texts->names[0], c.nameText) << c.folder << '/' << c.name;
        ASSERT_EQ(texts->descriptions.size(), 2u);
        EXPECT_EQ(texts->descriptions[1], "GPS Path of Car DV \"" + c.folderText + "//" +
                                              c.nameText + "\" 2012/05/01 10:20:30")
            << c.folder << '/' << c.name;
    }
}

TEST_F(KmlExport, FailsForAnUnwritableFolderAndWithoutACurrentRecording) {
    Record("FILE0001.AVI", {});
    EXPECT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
    // Listed, but nothing current yet: nothing is written.
    EXPECT_FALSE(ExportKml(m_catalog, m_out).ok);
    EXPECT_TRUE(fs::is_empty(m_out));

    ASSERT_TRUE(m_catalog.LoadTelemetry(0));
    // A missing subfolder is not created: export fails yet still reports the path it tried, so a
    // caller can name it.
    const auto result = ExportKml(m_catalog, m_out + "missing/");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.path, m_out + "missing/FILE0001_2012_05_01_10-20-30.KML");

    // Without a documents folder nothing lands in the working directory.
    const fs::path workingFolder = fs::current_path();
    fs::current_path(m_out);
    // With an empty folder the reported path is the bare file name; moving the working directory
    // into m_out lets the test see that nothing was written relative to it.
    const auto nowhere = ExportKml(m_catalog, "");
    fs::current_path(workingFolder);
    EXPECT_FALSE(nowhere.ok);
    EXPECT_EQ(nowhere.path, "FILE0001_2012_05_01_10-20-30.KML");
    EXPECT_TRUE(fs::is_empty(m_out));
}

TEST_F(KmlExport, WrittenOnlyForTheRecordingWhoseTrackIsLoaded) {
    GpsFix fix;
    fix.latitudeRaw = 2503.5;
    fix.longitudeRaw = 12130.25;
    Record("FILE0001.AVI", {fix});
    Record("FILE0002.AVI", {});
    ASSERT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
    ASSERT_TRUE(m_catalog.LoadTelemetry(0));
    ASSERT_TRUE(m_catalog.SelectRecording(1));  // current, but its track not loaded
    // The loaded track belongs to recording 0 while recording 1 is current, so export refuses
    // rather than pair one recording's name with another's track.
    EXPECT_FALSE(ExportKml(m_catalog, m_out).ok);
    EXPECT_TRUE(fs::is_empty(m_out));
}

// Writes beyond `bytes` fail with EFBIG while it lives: a full card without
// needing a file system to fill.
class FileSizeLimit {
public:
    // Lowers only the soft file size limit, keeping the hard one, and ignores SIGXFSZ, whose
    // default action would end the process, so an oversized write just fails; the old limit and
    // handler are saved for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and handler; copying is deleted so this runs once per saved state.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

TEST(KmlTrackWriter, AFailedWriteLeavesTheEarlierFileAsItWas) {
    const fs::path folder = test::FreshFolder("kml-full");
    const fs::path path = folder / "FILE0001_2012_05_01_10-20-30.KML";
    // A few points stay in the writer's buffer until the close; many fill it
    // and fail on the way.
    for (const int points : {1, 100000}) {
        samplegen::WriteFile(path, {'o', 'l', 'd'});
        KmlTrackWriter writer;
        // Create runs before the limit is lowered, so only the writes that follow meet it.
        ASSERT_TRUE(writer.Create(path.string()));
        {
            // 256 bytes is less than the header alone, so every run must fail whatever the point
            // count.
            const FileSizeLimit full(256);
            writer.WriteHeader("FILE0001.AVI", "", "\"/FILE0001.AVI\"");
            for (int i = 0; i < points; ++i) {
                writer.WritePoint(25.058333, 121.504167, 35);
            }
            EXPECT_FALSE(writer.WriteFooterAndClose()) << points << " points";
        }
        // The earlier content survives and the folder holds one entry, so the name the writer
        // writes under first is gone as well.
        EXPECT_EQ(ReadText(path), "old") << points << " points";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << points << " points";
    }
}

// Three runs an hour apart, one recording each, every one at its own place.
class KmlAfterDeletion : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::FreshFolder("kml-runs");
        m_out = test::FreshFolder("kml-runs-out").string() + "/";
        // Starts are 10:00, 11:00 and 12:00 and latitudes 2501, 2502 and 2503, so each run's name
        // and track are told apart; 2502 converts to 25 + 2/60 = 25.033333.
        for (int i = 0; i < 3; ++i) {
            samplegen::RecordingRecipe recipe =
                test::ShortRecording(5, samplegen::WallClock{2012, 5, 1, 10, 0, 0}.Plus(3600 * i));
            recipe.gpsRateWord = 1;
            recipe.gps.resize(1);
            recipe.gps[0].latitudeRaw = 2501 + i;
            recipe.gps[0].longitudeRaw = 12130.25;
            recipe.gps[0].status = 1;
            test::WriteRecording(m_root / ("FILE000" + std::to_string(i + 1) + ".AVI"),
                                 samplegen::BuildRecording(recipe));
        }
        m_catalog.InitCatalog(nullptr, nullptr, nullptr);
        ASSERT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
        ASSERT_EQ(m_catalog.Groups().size(), 3u);
    }

    fs::path m_root;
    std::string m_out;
    RecordingCatalog m_catalog;
    // Members are built in declaration order, so m_catalog exists before TrackPlotter and
    // RecordingFileOperations take references to it.
    TrackPlotter m_tracks{m_catalog};
    RecordingFileOperations m_operations{m_catalog, m_tracks};
};

TEST_F(KmlAfterDeletion, DeletedRecordingIsNotExported) {
    ASSERT_EQ(m_tracks.LoadRecordingTelemetry(0), 1);
    ASSERT_TRUE(m_catalog.SetGroupChecked(0, true));
    // Deleting the group that holds the loaded recording drops both the current file and its
    // track.
    ASSERT_TRUE(m_operations.DeleteChecked());
    EXPECT_EQ(m_catalog.CurrentFile(), -1);
    EXPECT_FALSE(m_catalog.Telemetry().IsLoaded());
    EXPECT_FALSE(ExportKml(m_catalog, m_out).ok);
    EXPECT_TRUE(fs::is_empty(m_out));
}

TEST_F(KmlAfterDeletion, RecordingThatStaysKeepsItsNameAndTrack) {
    ASSERT_EQ(m_tracks.LoadRecordingTelemetry(1), 1);
    ASSERT_TRUE(m_catalog.SetGroupChecked(0, true));
    ASSERT_TRUE(m_operations.DeleteChecked());
    // With the first group gone, FILE0002 moves to index 0 and stays current with its track, so
    // the export names it with its 11:00 start.
    EXPECT_EQ(m_catalog.CurrentFile(), 0);
    EXPECT_EQ(m_catalog.CurrentGroup(), 0);
    const auto result = ExportKml(m_catalog, m_out);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.path, m_out + "FILE0002_2012_05_01_11-00-00.KML");
    const std::string kml = ReadText(result.path);
    EXPECT_NE(kml.find("<name>FILE0002.AVI</name>"), std::string::npos);
    // 25.033333 comes from latitude 2502; the altitude is 0 since the recipe sets none.
    EXPECT_NE(kml.find("<coordinates>\n121.504167,25.033333,0\n\n"), std::string::npos);
}

TEST_F(KmlAfterDeletion, RefilledCatalogHoldsNoTrack) {
    ASSERT_EQ(m_tracks.LoadRecordingTelemetry(0), 1);
    ASSERT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
    EXPECT_FALSE(m_catalog.Telemetry().IsLoaded());
    EXPECT_TRUE(m_catalog.Telemetry().GpsData().empty());
}

TEST(GpsLogFolder, FollowsTheDesktopDocumentsFolder) {
    const fs::path home = test::FreshFolder("home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    EXPECT_EQ(GetGpsLogFolder(), home.string() + "/Documents/GPSLOG/");
    EXPECT_TRUE(fs::is_directory(home / "Documents" / "GPSLOG"));

    fs::create_directories(home / "config");
    std::ofstream(home / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(GetGpsLogFolder(), home.string() + "/Dokumente/GPSLOG/");

    ::unsetenv("HOME");
    // Without HOME the result is empty, and ExportKml given an empty folder writes nothing.
    EXPECT_EQ(GetGpsLogFolder(), "");
}

}  // namespace
}  // namespace tavrel
