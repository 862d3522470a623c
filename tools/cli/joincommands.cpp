// join and cut: a run of recordings as one recording, whole or in part.

#include <filesystem>
#include <iostream>

#include "commands.h"
#include "recordingcatalog.h"
#include "recordingjoiner.h"

namespace tavrel::cli {

namespace {

namespace fs = std::filesystem;

// The recordings of run `number` of a folder as the viewer groups them;
// false, after saying why, when there is no such run.
bool RunRecordings(const std::string& folder, int number, std::vector<std::string>& parts) {
    RecordingCatalog catalog;
    const std::optional<std::size_t> run = FindRun(folder, number, catalog);
    if (!run) {
        return false;
    }
    const RecordingGroup& group = catalog.Groups()[*run];
    for (int i = group.first; i < group.first + group.count; ++i) {
        parts.push_back(catalog.PathOf(i));
    }
    return true;
}

// Runs the join with its progress on standard error and prints the path
// written.
int Join(const JoinRequest& request) {
    const JoinResult result = [&] {
        ProgressLine line(request.output);
        return JoinRecordings(request, [&](const JoinProgress& progress) {
            line.Show(progress.doneBytes, progress.totalBytes);
        });
    }();
    if (!result.ok) {
        return Fail(result.error);
    }
    std::cout << request.output << '\n';
    return FinishOutput();
}

}  // namespace

int RunJoin(const Arguments& arguments) {
    const auto parsed = Parse(arguments, {"--run", "-o"}, {});
    if (!parsed || parsed->positional.empty() || parsed->options.count("-o") == 0) {
        return Usage();
    }
    JoinRequest request;
    request.output = parsed->options.at("-o");
    if (parsed->options.count("--run") != 0) {
        const std::optional<int> run = ParseRunNumber(parsed->options.at("--run"));
        if (!run || parsed->positional.size() != 1) {
            return Usage();
        }
        if (!RunRecordings(parsed->positional[0], *run, request.parts)) {
            return kExitFailure;
        }
    } else {
        request.parts = parsed->positional;
    }
    return Join(request);
}

int RunCut(const Arguments& arguments) {
    const auto parsed = Parse(arguments, {"--run", "--from", "--to", "-o"}, {});
    if (!parsed || parsed->positional.size() != 1 || parsed->options.size() != 4) {
        return Usage();
    }
    const std::optional<int> run = ParseRunNumber(parsed->options.at("--run"));
    const std::optional<std::uint64_t> fromMs = ParseSecondsAsMs(parsed->options.at("--from"));
    const std::optional<std::uint64_t> toMs = ParseSecondsAsMs(parsed->options.at("--to"));
    if (!run || !fromMs || !toMs || *toMs <= *fromMs) {
        return Usage();
    }
    JoinRequest request;
    request.output = parsed->options.at("-o");
    request.span = RunSpan{*fromMs, *toMs};
    if (!RunRecordings(parsed->positional[0], *run, request.parts)) {
        return kExitFailure;
    }
    return Join(request);
}

}  // namespace tavrel::cli
