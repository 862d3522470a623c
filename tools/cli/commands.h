#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "evidencepackage.h"

namespace tavrel {
class RecordingCatalog;
}

namespace tavrel::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;

// Options of the form "--name VALUE" and bare flags, among the positional
// arguments.
struct ParsedArguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};
// Nothing when an option is unknown or lacks its value.
std::optional<ParsedArguments> Parse(const Arguments& arguments,
                                     const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flags);

// Seconds as given on the command line, in milliseconds; nothing for a
// text that is not a number of seconds from 0 on.
std::optional<std::uint64_t> ParseSecondsAsMs(const std::string& text);
std::optional<int> ParseRunNumber(const std::string& text);
// Fills the catalog from the folder and finds run `number` as scan numbers
// it: its index in the catalog's groups; nothing, after saying why, when the
// folder cannot be read or has no such run.
std::optional<std::size_t> FindRun(const std::string& folder, int number,
                                   RecordingCatalog& catalog);

// Prints the usage text on standard error and returns kExitUsage.
int Usage();
// Prints the usage text on standard output, for --help.
int Help();
// Flushes standard output: kExitOk when everything printed reached it,
// otherwise a message on standard error and kExitFailure, so that a script
// never takes a cut-off output for a whole one.
int FinishOutput();
// Shows how far a long write has come on standard error, as a percentage
// on one line that the next showing overwrites; ends the line when done.
class ProgressLine {
public:
    explicit ProgressLine(std::string target) : m_target(std::move(target)) {}
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::uint64_t doneBytes, std::uint64_t totalBytes);

private:
    std::string m_target;
    int m_shownPercent = -1;
};

// Prints "tavrel-cli: " and the message on standard error; kExitFailure.
int Fail(const std::string& message);

int RunInfo(const Arguments& arguments);
int RunScan(const Arguments& arguments);
int RunKml(const Arguments& arguments);
int RunGpx(const Arguments& arguments);
int RunTrack(const Arguments& arguments);
int RunBackup(const Arguments& arguments);
int RunVerify(const Arguments& arguments);
int RunJoin(const Arguments& arguments);
int RunCut(const Arguments& arguments);
int RunStats(const Arguments& arguments);
int RunEvents(const Arguments& arguments);
// The evidence command: its program draws report.pdf with Qt, which the
// report writer brings, so that tavrel-cli itself stays free of Qt.
int RunEvidence(const Arguments& arguments, const EvidenceReportWriter& writeReport);
// tavrel-cli's evidence: runs the evidence program in this process's place
// with the command's arguments; fails when this build has none.
int HandOverEvidence(const Arguments& arguments);

}  // namespace tavrel::cli
