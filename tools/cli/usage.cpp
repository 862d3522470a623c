// The usage text and how every command ends its output.

#include <cstdio>
#include <iostream>

#include "commands.h"

namespace tavrel::cli {

namespace {

// Printed whole by both Help and Usage. It also states the rules the commands follow: files are
// written whole or not at all, exit status 1 for read or write failures including standard output,
// and 2 for a wrong command line. Text about a command here should change with that command.
constexpr const char* kUsage =
    "usage: tavrel-cli info FILE...\n"
    "       tavrel-cli scan FOLDER\n"
    "       tavrel-cli kml FILE [--root FOLDER] --folder OUTDIR\n"
    "       tavrel-cli gpx FOLDER -o FILE\n"
    "       tavrel-cli track FILE [--gsensor]\n"
    "       tavrel-cli backup FOLDER --to DEST [--run N]...\n"
    "       tavrel-cli verify DEST|PACKAGE\n"
    "       tavrel-cli join FOLDER --run N -o OUT.AVI\n"
    "       tavrel-cli join FILE... -o OUT.AVI\n"
    "       tavrel-cli cut FOLDER --run N --from SECONDS --to SECONDS -o OUT.AVI\n"
    "       tavrel-cli stats PATH\n"
    "       tavrel-cli events PATH [--preset car|van|truck]\n"
    "       tavrel-cli evidence FOLDER --run N --at SECONDS [--before 60] [--after 60]\n"
    "                  [--preset car|van|truck] -o DIR\n"
    "       tavrel-cli --help\n"
    "\n"
    "info   prints one JSON object per file: whether the viewer can play it and,\n"
    "       when it can, what its headers say.\n"
    "scan   scans a folder and its subfolders as the viewer does and prints the\n"
    "       groups of consecutive recordings and the recordings as one JSON object.\n"
    "       A folder that cannot be listed is named on standard error and in\n"
    "       \"unreadableFolders\", and the exit status is 1; when it is FOLDER\n"
    "       itself nothing is printed.\n"
    "kml    writes the recording's GPS track into OUTDIR as the viewer's KML\n"
    "       command does and prints the path written; FOLDER is the opened folder\n"
    "       the recording's subfolder is taken from (default: the file's folder).\n"
    "gpx    writes the GPS tracks of a whole folder as one GPX 1.1 file: a track\n"
    "       per run of consecutive recordings, a segment per recording. FILE is\n"
    "       replaced only when it is a GPX file this tool wrote: never a recording\n"
    "       or any other file. Nothing is written when a folder cannot be listed.\n"
    "track  prints the recording's usable GPS fixes as CSV, or with --gsensor its\n"
    "       G-sensor samples in G.\n"
    "backup copies the recordings of the runs numbered N as scan numbers them (all\n"
    "       runs when none is given) below DEST, repeating their subfolders, as the\n"
    "       viewer's SAVE does: each copy is hashed (SHA-256) as it is made, read\n"
    "       back from the disk and compared. DEST/manifest-sha256.txt (BagIt's form)\n"
    "       lists every verified copy of this and earlier backups, and\n"
    "       DEST/backup-info.txt tells each backup's date, card folder, runs and\n"
    "       counts. A line per file on standard error tells how it went; a file\n"
    "       already in DEST is not written over. The exit status is 0 only when\n"
    "       every recording was copied and verified.\n"
    "verify reads again every file DEST/manifest-sha256.txt lists and prints a\n"
    "       line for each file that is missing, changed, or in DEST but not\n"
    "       listed, and for each damaged line of the manifest; the exit status is\n"
    "       0 only when every file matches. A folder holding bagit.txt is checked\n"
    "       as an evidence package (a BagIt bag): its declaration, every payload\n"
    "       and tag file against manifest-sha256.txt and tagmanifest-sha256.txt,\n"
    "       files not listed, the Payload-Oxum of bag-info.txt and the chain of\n"
    "       custody.log; each problem is printed. When everything holds and the\n"
    "       package can be written, custody.log records the check.\n"
    "join   joins run N of a folder (numbered as scan prints them), or the given\n"
    "       recordings in that order, into one recording without re-encoding,\n"
    "       their GPS records and G-sensor samples in order, and prints the path\n"
    "       written. Recordings that differ in codec, picture size, frame rate,\n"
    "       audio or telemetry rates are refused. OUT.AVI must not exist.\n"
    "cut    writes the part of run N from SECONDS to SECONDS after its start, on\n"
    "       whole frames, as join does; the telemetry is cut to the same span.\n"
    "       join and cut show their progress on standard error.\n"
    "stats  prints the trip statistics of a recording, or of every recording of a\n"
    "       folder and then of each run, one JSON object per line: \"file\" or\n"
    "       \"run\", \"distanceM\", \"drivingMs\", \"stoppedMs\" (under 3 km/h for 10 s\n"
    "       or more), \"maxSpeedKmh\", \"avgSpeedKmh\", \"movingAvgSpeedKmh\",\n"
    "       \"start\" and \"end\" ({\"time\", \"lat\", \"lon\"}, null where unknown),\n"
    "       \"gpsGaps\" ([startMs, endMs] without a usable fix for 5 s or more) and,\n"
    "       per recording, \"notes\" on what its telemetry cannot tell.\n"
    "events prints the harsh events of a recording or a folder, one JSON object\n"
    "       per line: \"file\", \"kind\" (braking, acceleration, cornering, impact),\n"
    "       \"startMs\", \"peakMs\", \"endMs\" in the recording's playing time,\n"
    "       \"peakG\", \"speedBeforeKmh\", \"speedAfterKmh\", \"gpsAgrees\" (null\n"
    "       without GPS speed, and for cornering and impacts), \"confidence\" (0 to\n"
    "       1), \"suspected\" (an impact resting on one sample) and \"preset\"\n"
    "       (default car). What a recording's telemetry cannot tell is said on\n"
    "       standard error.\n"
    "evidence makes DIR, a BagIt bag (RFC 8493) for an incident SECONDS after the\n"
    "       start of run N: the original recordings that cover the span from\n"
    "       --before to --after seconds around it (60 by default), verified as\n"
    "       backup verifies them; the span as one recording; its track as GPX and\n"
    "       KML; its telemetry as CSV; its events (with the preset's thresholds)\n"
    "       and statistics as JSON; report.pdf; the manifests and custody.log.\n"
    "       DIR must not exist; it is written beside its name and renamed when\n"
    "       complete. verify DIR checks the bag. It prints the path written.\n"
    "\n"
    "gpx and track leave out fixes that lie off the globe (latitude beyond 90 or\n"
    "longitude beyond 180 degrees, as a damaged record may say); kml writes\n"
    "them as the viewer does.\n"
    "\n"
    "Files are written whole or not at all. The exit status is 1 when anything\n"
    "could not be read or written, standard output included, and 2 for a wrong\n"
    "command line.\n";

}  // namespace

// Help is a successful run, so the text goes to standard output and a failed write of it still
// yields exit status 1 through FinishOutput.
int Help() {
    std::cout << kUsage;
    return FinishOutput();
}

// Usage answers a wrong command line, so the text goes to standard error, keeping standard output
// free for other output, and the status is kExitUsage, which the text itself gives as 2.
int Usage() {
    std::cerr << kUsage;
    return kExitUsage;
}

// Every failing command reports through here: one line prefixed with the tool's name on standard
// error, and kExitFailure returned for the caller to hand back unchanged. Returning the status
// lets commands write return Fail(...) in one step.
int Fail(const std::string& message) {
    std::cerr << "tavrel-cli: " << message << '\n';
    return kExitFailure;
}

// Commands that print to standard output return through this as their last step, so a full disk or
// a closed pipe becomes exit status 1 instead of 0, as the usage text promises. Output already
// written stays written; only the status reports the failure.
int FinishOutput() {
    // The stream writes through stdio, whose error flag also remembers a
    // write that failed before the flush.
    std::cout.flush();
    // Three checks in order: the C++ stream's own state, the flush of stdio's buffer, and stdio's
    // sticky error flag from any earlier failed write. Any one failing gives failure.
    if (std::cout && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return kExitOk;
    }
    // Standard error is used, because standard output is the stream that just failed.
    std::cerr << "tavrel-cli: cannot write the output\n";
    return kExitFailure;
}

// m_shownPercent at zero or above means Show put a progress line on standard error; the destructor
// then ends that line, so later messages start on a fresh line. When nothing was shown, nothing is
// written.
ProgressLine::~ProgressLine() {
    if (m_shownPercent >= 0) {
        std::cerr << '\n';
    }
}

// Progress is shown as a whole percent of totalBytes: 512 of 2048 bytes gives 25. An empty total
// counts as done and shows 100, avoiding a division by zero.
void ProgressLine::Show(std::uint64_t doneBytes, std::uint64_t totalBytes) {
    const int percent = totalBytes == 0 ? 100 : static_cast<int>(doneBytes * 100 / totalBytes);
    // The line is redrawn only when the whole percent changes, so a copy that calls this for every
    // buffer writes to standard error at most once per percent instead of once per call.
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        // The carriage return moves back to the start of the same line, so each percent overwrites
        // the last, and the explicit flush makes it appear at once on the unbuffered-looking line.
        std::cerr << "\rwriting " << m_target << ": " << percent << "%" << std::flush;
    }
}

}  // namespace tavrel::cli
