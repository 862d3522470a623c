/*
 * Makes one evidence package by running PackageMaker's steps in a fixed order against a single
 * pending folder. Prepare chooses the span, gathers the first facts and opens the folder and its
 * bag. CopyOriginals, CutClip, WriteClipTracks, WriteSpanFiles and WriteReport then each add
 * payload files, registering every file with the bag as soon as it is written. WriteBag writes the
 * manifests last, and Commit then gives the folder its real name. Any failing step throws a
 * PackageError, and Make turns it into the result's error text.
 */
#include "evidencepackage.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>
#include <stdexcept>

#include "avirecordingreader.h"
#include "bagwriter.h"
#include "calendartime.h"
#include "custodylog.h"
#include "decimaltext.h"
#include "driveanalysis.h"
#include "drivejson.h"
#include "filecopy.h"
#include "gpxexport.h"
#include "kmlexport.h"
#include "pendingfolder.h"
#include "posixfile.h"
#include "recordingjoiner.h"
#include "replacingfile.h"
#include "spantelemetry.h"
#include "telemetryfile.h"

namespace tavrel {

namespace {

// Paths are relative to the package folder. kOriginalsFolder ends in a slash so that a name can be
// appended to it directly.
constexpr char kOriginalsFolder[] = "data/originals/";
constexpr char kClipName[] = "data/clip.avi";

// What stops a package, for the user.
struct PackageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text after the last slash, or the whole path when it has no slash: "cam/0001.avi" gives
// "0001.avi".
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names the span's recordings take in data/originals/: their own,
// unless two of the run's folders hold recordings of the same name.
std::vector<std::string> OriginalNames(const std::vector<RunEventSource>& run,
                                       const EvidenceSpan& span) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    // Names follow span.recordings in order, so m_names[k] matches m_parts[k] in PackageMaker.
    for (const std::size_t i : span.recordings) {
        std::string name = BaseName(run[i].path);
        if (!taken.insert(name).second) {
            // The prefix is the name's 1-based place in the span. If two folders both hold
            // "0001.avi", the first keeps that name and the second, in place 2, becomes
            // "2_0001.avi".
            name = std::to_string(names.size() + 1) + "_" + name;
            taken.insert(name);
        }
        names.push_back(name);
    }
    return names;
}

std::string IncidentDescription(const EvidenceFacts& facts) {
    std::string text = "Incident at ";
    text += facts.incidentTime != 0 ? FormatUtcIsoTime(facts.incidentTime, 0) : "an unknown time";
    text += facts.incidentPlace ? ", " + FormatFixed6(facts.incidentPlace->latitude) + " " +
                                      FormatFixed6(facts.incidentPlace->longitude) +
                                      " (latitude and longitude in decimal degrees)"
                                : ", place unknown (no GPS fix)";
    // Whole seconds, truncated: fromMs 65000 and toMs 185999 read "65 s to 185 s".
    return text + "; " + std::to_string(facts.fromMs / 1000) + " s to " +
           std::to_string(facts.toMs / 1000) + " s of the run";
}

std::string UtcDate(std::int64_t time) {
    // The first ten characters of the ISO time, which are its date.
    return FormatUtcIsoTime(time, 0).substr(0, 10);
}

// Makes one package into a pending folder, step by step; each step throws
// a PackageError when it cannot be done.
class PackageMaker {
public:
    PackageMaker(const EvidenceRequest& request, const EvidenceReportWriter& writeReport,
                 const std::function<void(const EvidenceProgress&)>& progress,
                 const std::atomic<bool>* stop)
        : m_request(request), m_writeReport(writeReport), m_progress(progress), m_stop(stop) {}

    // The destination and the gathered facts are returned even on failure, so the caller sees
    // whatever was learnt before the error. The order matters: the clip is read back before its
    // tracks are written, the report needs the recordings' hashes, and the manifests come after
    // every payload file.
    EvidenceResult Make() {
        EvidenceResult result;
        result.destination = m_request.destination;
        try {
            Prepare();
            CopyOriginals();
            CutClip();
            WriteClipTracks();
            WriteSpanFiles();
            WriteReport();
            WriteBag();
            // A stop that arrives after the last step still keeps the package from appearing under
            // its name.
            CheckStop();
            if (!m_folder.Commit({"data/originals", "data"})) {
                throw PackageError("cannot put the package in place as " + m_request.destination);
            }
            // The step shares may not add up to the total exactly while the clip is being cut, so
            // the last report is forced to read complete.
            m_doneBytes = m_totalBytes;
            Report();
            result.ok = true;
        } catch (const PackageError& error) {
            result.error = error.what();
        } catch (const std::exception& error) {
            result.error = std::string("cannot make the package: ") + error.what();
        }
        result.facts = std::move(m_facts);
        return result;
    }

private:
    void Prepare() {
        if (m_request.preset == nullptr) {
            throw PackageError("no preset for the events");
        }
        // The destination is refused before any reading or copying starts, so an existing folder
        // is never touched.
        if (m_request.destination.empty() || PathExists(m_request.destination)) {
            throw PackageError("will not write into " + m_request.destination +
                               ": it exists; choose a new name");
        }
        std::string error;
        const std::optional<EvidenceSpan> span =
            ChooseEvidenceSpan(m_request.run, m_request.atMs, m_request.beforeMs, m_request.afterMs,
                               m_request.runBeforeThis, m_request.runAfterThis, error);
        if (!span) {
            throw PackageError(error);
        }
        m_span = *span;
        m_facts.fromMs = m_span.fromMs;
        m_facts.toMs = m_span.toMs;
        m_facts.incidentSpanMs = m_span.incidentSpanMs;
        m_facts.cutShortAtRunStart = m_span.cutShortAtRunStart;
        m_facts.cutShortAtRunEnd = m_span.cutShortAtRunEnd;
        m_facts.otherRunLeftOut = m_span.otherRunLeftOut;
        m_facts.preset = *m_request.preset;
        m_facts.program = m_request.program + " " + TAVREL_VERSION;
        // An empty madeBy falls back to the process's login name, and a madeAt of 0 falls back to
        // the current time.
        m_facts.madeBy = m_request.madeBy.empty() ? CurrentLoginName() : m_request.madeBy;
        m_facts.madeAt = m_request.madeAt != 0 ? m_request.madeAt : std::time(nullptr);
        m_names = OriginalNames(m_request.run, m_span);
        for (const std::size_t i : m_span.recordings) {
            m_parts.push_back(m_request.run[i].path);
            // Each recording's bytes count three times: once written and once read back in
            // CopyOriginals, and once more in the clip, which CutClip adds for all of them
            // together.
            m_totalBytes += 3 * m_request.run[i].info.fileSize;
        }
        m_telemetry.emplace(m_request.run, m_span, *m_request.preset);
        // The span's telemetry adds what it knows to the facts before any file is written, and
        // WriteClipTracks later reads hasGps from them.
        m_telemetry->FillFacts(m_facts);

        if (!m_folder.Open(m_request.destination)) {
            throw PackageError("cannot write beside " + m_request.destination);
        }
        m_bag.emplace(m_folder.Path());
        // "data" must exist before "data/originals", because mkdir makes one level at a time.
        if (!MakeFolder("data") || !MakeFolder("data/originals")) {
            throw PackageError("cannot write into " + m_folder.Path());
        }
        Report();
    }

    // Each recording is read, hashed, written, flushed and read back from
    // the disk, as a trusted backup is.
    void CopyOriginals() {
        for (std::size_t k = 0; k < m_parts.size(); ++k) {
            const std::string relativePath = kOriginalsFolder + m_names[k];
            const CopyResult copy =
                CopyFileVerified(m_parts[k], JoinPath(m_folder.Path(), relativePath),
                                 [this](std::uint64_t workBytes) {
                                     Report(workBytes);
                                     // Returning false ends the copy with a Stopped failure.
                                     return !Stopped();
                                 });
            // Checked before the copy's own result, so that a stop is reported as "stopped" rather
            // than as a failure of this recording.
            CheckStop();
            if (!copy.Verified()) {
                throw PackageError(m_parts[k] + ": " + DescribeCopyFailure(copy.failure));
            }
            // These are the write and read-back shares; the clip's share comes in CutClip.
            m_doneBytes += 2 * m_request.run[m_span.recordings[k]].info.fileSize;
            m_bag->AddPayload(relativePath, copy.sha256, copy.bytes);
            m_facts.recordings.push_back({m_names[k], copy.bytes, copy.sha256});
        }
    }

    void CutClip() {
        JoinRequest join;
        join.parts = m_parts;
        join.output = JoinPath(m_folder.Path(), kClipName);
        // The joiner counts time from the start of its first part, so the run times are shifted by
        // that part's offset. With offsets 0, 180000 and 360000 and a span of 200000 to 300000,
        // only recording 1 is taken, and the cut runs from 20000 to 120000.
        const std::uint64_t firstOffsetMs = m_span.runOffsetsMs[m_span.recordings.front()];
        join.span = RunSpan{m_span.fromMs - firstOffsetMs, m_span.toMs - firstOffsetMs};
        const JoinResult result = JoinRecordings(
            join, [this](const JoinProgress& progress) { Report(progress.doneBytes); }, m_stop);
        CheckStop();
        if (!result.ok) {
            throw PackageError("cannot cut the span: " + result.error);
        }
        // A third of the total, which is the sum of the span's file sizes.
        m_doneBytes += m_totalBytes / 3;
        AddPayloadFile(kClipName);
    }

    // The span's statistics, track and route are the clip's, read back as
    // the viewer reads any recording.
    void WriteClipTracks() {
        const std::string clip = JoinPath(m_folder.Path(), kClipName);
        RecordingInfo info;
        TelemetryPayloads payloads;
        // A nonzero return means the read failed.
        if (AviRecordingReader().ReadRecording(clip, &info, nullptr, &payloads) != 0) {
            throw PackageError("cannot read back " + std::string(kClipName));
        }
        // The clip is analysed as a run of one recording, at index 0, for statistics only.
        const RecordingToAnalyse recording{&info, &payloads, 0};
        const RunAnalysis analysis = DriveAnalysis(*m_request.preset, DriveFigures::StatisticsOnly)
                                         .AnalyseRun({&recording, 1}, 0);
        nlohmann::json statistics = {{"file", "clip.avi"}};
        statistics.update(StatisticsJson(analysis.recordings[0].statistics));
        statistics["notes"] = analysis.recordings[0].notes.Texts();
        WritePayload("data/statistics.json", JsonLine(statistics) + "\n");
        // A span without GPS gets neither track.gpx nor track.kml.
        if (!m_facts.hasGps) {
            return;
        }
        std::ostringstream gpx;
        if (!WriteRecordingGpx(gpx, "clip", clip, info)) {
            throw PackageError("cannot read back " + std::string(kClipName));
        }
        WritePayload("data/track.gpx", gpx.str());
        // The KML path text is the quoted file name followed by the clip's local start time.
        const std::string pathText =
            "\"clip.avi\"" + FormatLocalTime(info.startTime, " %Y/%m/%d %H:%M:%S");
        if (!WriteKmlTrack(JoinPath(m_folder.Path(), "data/track.kml"), "clip.avi", pathText,
                           payloads.gps)) {
            throw PackageError("cannot write data/track.kml");
        }
        AddPayloadFile("data/track.kml");
    }

    void WriteSpanFiles() {
        // Both files name recordings by their place in the package, not by their paths on the
        // card.
        WritePayload("data/telemetry.csv", m_telemetry->Csv(OriginalPaths()));
        WritePayload("data/events.json", m_telemetry->EventsJson(OriginalPaths()).dump(2) + "\n");
    }

    void WriteReport() {
        // The report writer is given no stop flag, so a stop is honoured here, before it starts.
        CheckStop();
        const std::string error =
            m_writeReport(m_facts, JoinPath(m_folder.Path(), "data/report.pdf"));
        if (!error.empty()) {
            throw PackageError("cannot write the report: " + error);
        }
        AddPayloadFile("data/report.pdf");
    }

    void WriteBag() {
        CustodyLog custody;
        // The custody log starts with a single "made" entry: when, by whom and with which program.
        custody.Append(m_facts.madeAt, CustodyLog::kMade, m_facts.madeBy, m_facts.program);
        ReplacingFile custodyFile;
        if (!custodyFile.Open(JoinPath(m_folder.Path(), CustodyLog::kFileName))) {
            throw PackageError("cannot write custody.log");
        }
        custodyFile.Write(custody.Text());
        if (!custodyFile.Commit()) {
            throw PackageError("cannot write custody.log");
        }
        const BagInfoFields info = {
            {"Source-Organization", ""},
            {"Bagging-Date", UtcDate(m_facts.madeAt)},
            {"Bag-Software-Agent", m_facts.program},
            {"External-Description", IncidentDescription(m_facts)},
        };
        // custody.log is handed to Finish by name rather than added as a payload file under data/.
        if (!m_bag->Finish(info, {CustodyLog::kFileName})) {
            throw PackageError("cannot write the bag's manifests");
        }
    }

    // events.json and telemetry.csv name the recordings by their place in
    // the package.
    std::vector<std::string> OriginalPaths() const {
        // The paths are relative to data/, where events.json and telemetry.csv sit.
        std::vector<std::string> paths;
        for (const std::string& name : m_names) {
            paths.push_back(std::string("originals/") + name);
        }
        return paths;
    }

    bool MakeFolder(const std::string& relativePath) {
        // This fails if the folder already exists. The mode is further limited by the process's
        // umask.
        return ::mkdir(JoinPath(m_folder.Path(), relativePath).c_str(), 0777) == 0;
    }

    // Each file is committed in full before the bag reads it back to record it.
    void WritePayload(const std::string& relativePath, const std::string& text) {
        ReplacingFile file;
        if (!file.Open(JoinPath(m_folder.Path(), relativePath))) {
            throw PackageError("cannot write " + relativePath);
        }
        file.Write(text);
        if (!file.Commit()) {
            throw PackageError("cannot write " + relativePath);
        }
        AddPayloadFile(relativePath);
    }

    void AddPayloadFile(const std::string& relativePath) {
        if (!m_bag->AddPayloadFile(relativePath)) {
            throw PackageError("cannot read back " + relativePath);
        }
    }

    // Only the flag itself is read, so a relaxed load is enough.
    bool Stopped() const { return m_stop != nullptr && m_stop->load(std::memory_order_relaxed); }
    void CheckStop() const {
        if (Stopped()) {
            throw PackageError("stopped");
        }
    }

    // Progress within the step under way, on top of the steps done.
    void Report(std::uint64_t stepBytes = 0) const {
        if (m_progress) {
            m_progress({std::min(m_doneBytes + stepBytes, m_totalBytes), m_totalBytes});
        }
    }

    // References to the caller's arguments, which stay valid because a maker lives only within a
    // single MakeEvidencePackage call.
    const EvidenceRequest& m_request;
    const EvidenceReportWriter& m_writeReport;
    const std::function<void(const EvidenceProgress&)>& m_progress;
    const std::atomic<bool>* m_stop;

    EvidenceSpan m_span;
    EvidenceFacts m_facts;
    std::optional<SpanTelemetry> m_telemetry;
    std::vector<std::string> m_names;
    std::vector<std::string> m_parts;
    PendingFolder m_folder;
    std::optional<BagWriter> m_bag;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_doneBytes = 0;
};

}  // namespace

// A new maker is made for each call, so no state carries over from one package to the next.
EvidenceResult MakeEvidencePackage(const EvidenceRequest& request,
                                   const EvidenceReportWriter& writeReport,
                                   const std::function<void(const EvidenceProgress&)>& progress,
                                   const std::atomic<bool>* stop) {
    return PackageMaker(request, writeReport, progress, stop).Make();
}

}  // namespace tavrel
