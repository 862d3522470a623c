// backup and verify: the viewer's verified SAVE of whole runs, and a check of
// a backup folder against its manifest.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <set>

#include "backupinfo.h"
#include "backupmanifest.h"
#include "bagcheck.h"
#include "commands.h"
#include "custodylog.h"
#include "directorypath.h"
#include "filecopy.h"
#include "folderwalk.h"
#include "posixfile.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "trackplotter.h"

namespace tavrel::cli {

namespace {

// A line per file on standard error; a file already in the destination is
// never written over, since nobody is there to be asked.
class BackupProgressLines : public StatusBoardView, public UserQuestions {
public:
    // m_done counts the FileDone calls and gives the number before the slash. m_files, which
    // RunBackup sums from the chosen groups, gives the number after it.
    explicit BackupProgressLines(int files) : m_files(files) {}
    // The board and its percentage are not shown; each finished file gets its own line instead.
    void SetProgress(int) override {}
    void HideBoard() override {}
    void FileDone(const std::string& relativePath, bool, const char* account) override {
        std::cerr << "tavrel-cli: [" << ++m_done << "/" << m_files << "] " << relativePath << ": "
                  << account << '\n';
    }
    // Answering no keeps every file already in the destination unchanged.
    bool ConfirmOverwrite(const std::string&) override { return false; }

private:
    int m_files;
    int m_done = 0;
};

// Same rule as the ParseRunNumber in arguments.cpp: the whole text must be a base-10 number from 0
// to 1000000. *number is written only on success.
bool ParseRunNumber(const std::string& text, int* number) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1'000'000) {
        return false;
    }
    *number = static_cast<int>(value);
    return true;
}

// Also false when the path does not exist or cannot be stat'ed, in which case the caller goes on
// to try MakeDirectoryPath.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An evidence package: every problem named on standard output; a package
// found whole, where it may be written, records that it was verified.
int VerifyBag(const std::string& folder) {
    // Checks the package, printing each problem on standard output, then a count on standard
    // error. It returns kExitFailure for any problem or a failed flush, and kExitOk otherwise.
    BagCheck check(folder);
    const std::vector<std::string> problems = check.Run();
    for (const std::string& problem : problems) {
        std::cout << problem << '\n';
    }
    const int status = FinishOutput();
    std::cerr << "tavrel-cli: bag of " << check.FilesChecked() << " listed files, "
              << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    if (!problems.empty() || status != kExitOk) {
        return kExitFailure;
    }
    // A whole package that cannot be written to still passes. The message only says custody.log
    // lacks this check, and the status stays kExitOk.
    if (::access(folder.c_str(), W_OK) != 0 ||
        !check.RecordVerified(std::time(nullptr), CurrentLoginName(), "tavrel-cli")) {
        std::cerr << "tavrel-cli: the package cannot be written: its custody.log does not record "
                     "this check\n";
    }
    return kExitOk;
}

}  // namespace

// Reads a folder, a --to destination and any number of --run numbers. It marks the chosen groups
// as checked in the catalog, then hands the copy to RecordingFileOperations, with
// BackupProgressLines serving as both its board and its questions.
int RunBackup(const Arguments& arguments) {
    std::string folder;
    std::string destination;
    std::set<int> runs;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        int run = 0;
        // A --to or --run without a value, a --run whose text is not a run number, or a second
        // positional argument all fall to the last branch and are usage errors.
        if (arguments[i] == "--to" && i + 1 < arguments.size()) {
            destination = arguments[++i];
        } else if (arguments[i] == "--run" && i + 1 < arguments.size() &&
                   ParseRunNumber(arguments[i + 1], &run)) {
            runs.insert(run);
            ++i;
        } else if (folder.empty() && !arguments[i].empty() && arguments[i].front() != '-') {
            folder = arguments[i];
        } else {
            return Usage();
        }
    }
    if (folder.empty() || destination.empty()) {
        return Usage();
    }

    RecordingCatalog catalog;
    const int found = catalog.FillFromFolder(folder);
    for (const std::string& unreadable : catalog.UnreadableFolders()) {
        Fail("cannot list folder: " + unreadable);
    }
    // When nothing was found, "no such folder" is printed only if no folder was unreadable, since
    // those have already been named.
    if (found == 0) {
        return catalog.UnreadableFolders().empty() ? Fail("no such folder: " + folder)
                                                   : kExitFailure;
    }
    // Every requested run has to exist before anything is copied.
    for (const int run : runs) {
        bool known = false;
        for (const RecordingGroup& group : catalog.Groups()) {
            known = known || group.number == run;
        }
        if (!known) {
            return Fail("no run " + std::to_string(run) + " in " + folder);
        }
    }
    if (catalog.Files().empty()) {
        return Fail("no recordings in " + folder);
    }
    if (!IsFolder(destination) && !MakeDirectoryPath(destination)) {
        return Fail("cannot make folder: " + destination);
    }

    // Without --run, every group is chosen. Each group is set explicitly, so groups not asked for
    // are left unchecked. files sums the counts of the chosen groups: for example, --run 2, where
    // run 2 holds 5 recordings, gives 5.
    int files = 0;
    for (int index = 0; index < static_cast<int>(catalog.Groups().size()); ++index) {
        const RecordingGroup& group = catalog.Groups()[index];
        const bool chosen = runs.empty() || runs.count(group.number) != 0;
        catalog.SetGroupChecked(index, chosen);
        files += chosen ? group.count : 0;
    }
    TrackPlotter tracks(catalog);
    RecordingFileOperations operations(catalog, tracks);
    BackupProgressLines progress(files);
    operations.BindStatusBoard(&progress);
    operations.BindQuestions(&progress);
    operations.SetProgramName("tavrel-cli");
    // Copies only the groups checked above.
    operations.CopyCheckedTo(destination);

    const BackupReport& backup = operations.LastBackup();
    // A damaged manifest stops the backup before any copy is made; the message points to verify
    // for the damaged lines.
    if (backup.manifestDamaged) {
        return Fail("the manifest in " + destination +
                    " is damaged or unreadable and was left as it is; nothing was copied "
                    "(tavrel-cli verify names its damaged lines)");
    }
    std::cerr << "tavrel-cli: " << backup.verified.size() << " of " << backup.recordings
              << " recordings copied and verified into " << destination << '\n';
    // Success needs every file verified and the whole source tree listed.
    if (!backup.EveryFileVerified() || !catalog.UnreadableFolders().empty()) {
        return kExitFailure;
    }
    return kExitOk;
}

// A folder that BagCheck recognises is checked as an evidence package. Any other folder is checked
// against its backup manifest, with one line on standard output per problem: a damaged manifest
// line, a listed file that is missing or whose hash differs, or a file present but not listed.
int RunVerify(const Arguments& arguments) {
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0].front() == '-') {
        return Usage();
    }
    const std::string& destination = arguments[0];
    if (BagCheck::IsBag(destination)) {
        return VerifyBag(destination);
    }
    const std::string manifestPath = JoinPath(destination, BackupManifest::kFileName);
    BackupManifest manifest;
    // Load is given the folder, not the manifest path. A failed Load is reported as unreadable,
    // and the manifest file's existence is checked only after a successful Load.
    if (!manifest.Load(destination)) {
        return Fail("cannot read " + manifestPath);
    }
    if (!PathExists(manifestPath)) {
        return Fail("no manifest: " + manifestPath);
    }
    int problems = 0;
    for (const int line : manifest.DamagedLines()) {
        std::cout << "damaged: " << BackupManifest::kFileName << " line " << line << '\n';
        ++problems;
    }
    for (const auto& [relativePath, digest] : manifest.Entries()) {
        const std::string path = JoinPath(destination, relativePath);
        std::string actual;
        FileIdentity identity;
        if (!PathExists(path)) {
            std::cout << "missing: " << relativePath << '\n';
            ++problems;
        } else if (!HashFile(path, &actual, &identity) || actual != digest) {
            std::cout << "changed: " << relativePath << '\n';
            ++problems;
        }
    }
    // Folders, the manifest itself and the backup info file are skipped. Any other file missing
    // from the manifest's entries is a problem.
    const FolderWalkResult walk = WalkFolder(destination, [&](const FolderEntry& entry) {
        const std::string relativePath = entry.relativeFolder + entry.name;
        if (entry.isFolder || relativePath == BackupManifest::kFileName ||
            relativePath == kBackupInfoFileName || manifest.Entries().count(relativePath) != 0) {
            return;
        }
        std::cout << "not listed: " << relativePath << '\n';
        ++problems;
    });
    // A folder the walk could not list counts as a problem, since unlisted files could be inside
    // it.
    for (const std::string& unreadable : walk.unreadableFolders) {
        std::cout << "cannot list: " << JoinPath(destination, unreadable) << '\n';
        ++problems;
    }
    const int status = FinishOutput();
    std::cerr << "tavrel-cli: " << manifest.Entries().size() << " files listed, " << problems
              << (problems == 1 ? " problem\n" : " problems\n");
    // FinishOutput's status decides the result only when no problem was found.
    return problems == 0 ? status : kExitFailure;
}

}  // namespace tavrel::cli
