#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "backupinfo.h"
#include "backupmanifest.h"
#include "fakeviews.h"
#include "filecopy.h"
#include "recordingbackup.h"
#include "recordingcatalog.h"
#include "recordingfileoperations.h"
#include "sha256hasher.h"
#include "testsupport.h"
#include "trackplotter.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::WallClock;
using Calls = std::vector<std::string>;

std::vector<std::string> ListedPaths(const BackupManifest& manifest) {
    std::vector<std::string> paths;
    for (const auto& entry : manifest.Entries()) {
        paths.push_back(entry.first);
    }
    return paths;
}

// A card with two runs: run 0 is FILE0001 and MOVIE/EVGS0002 (locked) and
// MOVIE/FILE0003 and FILE0004, run 1 is FILE0005 an hour later.
class FileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::FreshFolder("card");
        m_destination = test::FreshFolder("backup");
        const WallClock start{2012, 5, 1, 10, 0, 0};
        const char* names[] = {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI",
                               "FILE0004.AVI"};
        for (int i = 0; i < 4; ++i) {
            Record(names[i], start.Plus(60 * i));
        }
        Record("FILE0005.AVI", start.Plus(3600));
        test::MakeReadOnly(m_root / "MOVIE" / "EVGS0002.AVI");

        m_catalog.InitCatalog(&m_runs, &m_recordings, &m_owner);
        m_tracks.BindMap(&m_map);
        m_operations.BindStatusBoard(&m_owner);
        m_operations.BindQuestions(&m_owner);
        ASSERT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
        ASSERT_EQ(m_catalog.Groups().size(), 2u);
        m_log.Clear();
    }

    void Record(const std::string& relativePath, const WallClock& start) {
        test::WriteRecording(m_root / relativePath,
                             samplegen::BuildRecording(test::ShortRecording(60, start)));
    }

    // Ticks these runs and no others, as clicks on their boxes do.
    void Tick(std::initializer_list<int> groups) {
        for (int group = 0; group < static_cast<int>(m_catalog.Groups().size()); ++group) {
            m_catalog.SetGroupChecked(group, false);
        }
        for (const int group : groups) {
            ASSERT_TRUE(m_catalog.SetGroupChecked(group, true)) << group;
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const RecordingEntry& entry : m_catalog.Files()) {
            names.push_back(entry.relativeFolder + entry.name);
        }
        return names;
    }

    fs::path m_root;
    fs::path m_destination;
    test::CallLog m_log;
    test::FakeRows m_runs{&m_log, "runs"};
    test::FakeRows m_recordings{&m_log, "recordings"};
    test::FakeMap m_map{&m_log};
    test::FakeOwner m_owner{&m_log};
    RecordingCatalog m_catalog;
    TrackPlotter m_tracks{m_catalog};
    RecordingFileOperations m_operations{m_catalog, m_tracks};
};

TEST_F(FileOperations, NothingTickedChangesNothing) {
    EXPECT_FALSE(m_operations.CopyCheckedTo(m_destination.string()));
    EXPECT_FALSE(m_operations.DeleteChecked());
    EXPECT_FALSE(m_operations.UnlockChecked());
    EXPECT_TRUE(m_log.Calls().empty());
    EXPECT_TRUE(fs::is_empty(m_destination));
    EXPECT_EQ(m_catalog.Files().size(), 5u);
}

TEST_F(FileOperations, CopyRepeatsSubfoldersAndAsksBeforeOverwriting) {
    samplegen::WriteFile(m_destination / "FILE0004.AVI", {'k', 'e', 'e', 'p'});
    Tick({0});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));

    const std::string declined = (m_destination / "FILE0004.AVI").string();
    EXPECT_EQ(m_log.Calls(), (Calls{"progress 0", "progress 25", "progress 50", "progress 75",
                                    "overwrite? " + declined, "progress 100", "board hidden"}));
    EXPECT_EQ(test::ReadFileBytes(declined), "keep");
    for (const char* copied : {"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI"}) {
        EXPECT_EQ(test::ReadFileBytes(m_destination / copied), test::ReadFileBytes(m_root / copied))
            << copied;
    }
    EXPECT_FALSE(fs::exists(m_destination / "FILE0005.AVI"));  // run 1 was not ticked
    // The backup of an event recording stays locked, and no temporary file
    // is left behind: the four files, the manifest and the backup's account.
    EXPECT_FALSE(test::IsWritable(m_destination / "MOVIE" / "EVGS0002.AVI"));
    int entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_destination)) {
        entries += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(entries, 4 + 2);

    m_owner.overwriteAnswer = true;
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    EXPECT_EQ(test::ReadFileBytes(declined), test::ReadFileBytes(m_root / "FILE0004.AVI"));
}

// A backup stopped by the user (the window closing) leaves only whole
// copies: stopped within a file, that file is not there at all; stopped
// after one, the rest are never started. Neither counts as a failure.
TEST_F(FileOperations, AStoppedBackupLeavesOnlyWholeCopies) {
    Tick({0});
    const std::vector<BackupItem> items = m_operations.CheckedBackupItems();
    ASSERT_EQ(items.size(), 4u);

    struct StoppingBoard : StatusBoardView {
        std::atomic<bool> stop{false};
        int stopAtPercent = -1;  // -1: within the first file
        void SetProgress(int percent) override {
            if (percent == stopAtPercent) {
                stop = true;
            }
        }
        void HideBoard() override {}
        void CopyGoesOn() override {
            if (stopAtPercent < 0) {
                stop = true;
            }
        }
    };
    for (const int stopAt : {-1, 25}) {
        const fs::path destination = test::FreshFolder("stopped");
        StoppingBoard board;
        board.stopAtPercent = stopAt;
        RecordingBackup backup(items);
        backup.BindStatusBoard(&board);
        backup.BindStopFlag(&board.stop);
        backup.CopyTo(destination.string());

        EXPECT_TRUE(backup.WasStopped()) << stopAt;
        EXPECT_EQ(backup.Failures().count, 0) << stopAt;
        std::vector<std::string> copied;
        for (const auto& entry : fs::recursive_directory_iterator(destination)) {
            if (entry.path().extension() == ".AVI") {
                copied.push_back(entry.path().filename().string());
            }
        }
        EXPECT_EQ(copied, stopAt < 0 ? std::vector<std::string>{}
                                     : std::vector<std::string>{"FILE0001.AVI"})
            << stopAt;
        if (stopAt > 0) {
            EXPECT_EQ(test::ReadFileBytes(destination / "FILE0001.AVI"),
                      test::ReadFileBytes(m_root / "FILE0001.AVI"));
        }
    }
}

TEST_F(FileOperations, CopyThatCannotBeMadeIsReportedAndPassedOver) {
    // A file where the destination folder should be: nothing can be created.
    samplegen::WriteFile(m_destination / "blocked", {0});
    Tick({1});
    ASSERT_TRUE(m_operations.CopyCheckedTo((m_destination / "blocked").string()));
    EXPECT_EQ(m_log.Calls(), (Calls{"progress 0", "progress 100", "board hidden"}));
    EXPECT_EQ(test::ReadFileBytes(m_destination / "blocked"), std::string(1, '\0'));
    EXPECT_EQ(m_operations.Failures().count, 1);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "FILE0005.AVI").string());

    // The next operation starts a new report.
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    EXPECT_EQ(m_operations.Failures().count, 0);
}

TEST_F(FileOperations, CopyIntoTheOpenedFolderLeavesEveryFileAsItIs) {
    const std::string before = test::ReadFileBytes(m_root / "FILE0001.AVI");
    m_owner.overwriteAnswer = true;
    Tick({0});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_root.string()));
    // No question, since no answer could make the copy safe.
    EXPECT_EQ(m_log.Calls(), (Calls{"progress 0", "progress 25", "progress 50", "progress 75",
                                    "progress 100", "board hidden"}));
    EXPECT_EQ(m_operations.Failures().count, 0);
    EXPECT_EQ(test::ReadFileBytes(m_root / "FILE0001.AVI"), before);
    EXPECT_FALSE(test::IsWritable(m_root / "MOVIE" / "EVGS0002.AVI"));
}

// A small file system of its own that fills up half-way through a run, as a
// USB stick does; only where this test may mount one (as root).
TEST_F(FileOperations, ACopyIntoAFolderThatFillsUpIsReportedAndLeavesNoPartFile) {
    const fs::path full = test::FreshFolder("full");
    const std::uintmax_t first = fs::file_size(m_root / "FILE0001.AVI");
    const std::string options = "size=" + std::to_string(first + first / 2);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    Tick({0});
    const bool copied = m_operations.CopyCheckedTo(full.string());

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(full)) {
        left.push_back(entry.path().lexically_relative(full).string());
    }
    BackupManifest manifest;
    const bool manifestRead = manifest.Load(full.string());
    ::umount(full.c_str());
    ASSERT_TRUE(manifestRead);
    EXPECT_EQ(ListedPaths(manifest), std::vector<std::string>{"FILE0001.AVI"});
    std::sort(left.begin(), left.end());
    ASSERT_TRUE(copied);
    EXPECT_EQ(m_operations.Failures().count, 3);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "MOVIE" / "EVGS0002.AVI").string());
    // The one that fitted, whole, and listed; the folder the next was to go
    // in; no part of any other.
    EXPECT_EQ(left, (std::vector<std::string>{"FILE0001.AVI", "MOVIE", "backup-info.txt",
                                              "manifest-sha256.txt"}));
}

TEST_F(FileOperations, CopyTakesRegularFilesOnlyAndNeverFollowsALink) {
    // Swapped since the folder was opened: a FIFO, which an ordinary open
    // would wait on for ever, and a link to a file off the card.
    const fs::path elsewhere = test::FreshFolder("elsewhere") / "private.AVI";
    samplegen::WriteFile(elsewhere, {'o', 'w', 'n'});
    fs::remove(m_root / "FILE0001.AVI");
    ASSERT_EQ(::mkfifo((m_root / "FILE0001.AVI").c_str(), 0644), 0);
    fs::remove(m_root / "FILE0004.AVI");
    fs::create_symlink(elsewhere, m_root / "FILE0004.AVI");
    Tick({0});

    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    EXPECT_EQ(m_operations.Failures().count, 2);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "FILE0001.AVI").string());
    EXPECT_FALSE(fs::exists(m_destination / "FILE0001.AVI"));
    EXPECT_FALSE(fs::exists(m_destination / "FILE0004.AVI"));
    EXPECT_TRUE(fs::exists(m_destination / "MOVIE" / "FILE0003.AVI"));
    EXPECT_EQ(test::ReadFileBytes(elsewhere), "own");
}

TEST_F(FileOperations, ACopyKilledHalfWayLeavesNothingAndClearsWhatEarlierOnesLeft) {
    const fs::path killed = test::FreshFolder("killed");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        CopyFileVerified((m_root / "FILE0001.AVI").string(), (killed / "FILE0001.AVI").string(),
                         [](std::uint64_t) { return ::raise(SIGKILL) == 0; });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::is_empty(killed));

    // Where the file system has no unnamed files, a killed copy leaves a
    // hidden temporary file: the next backup into its folder removes it,
    // but not one a copy under way still holds, nor anything else.
    const fs::path stale = m_destination / ".tavrel-copy-k1LLed";
    const fs::path underWay = m_destination / ".tavrel-copy-Bu5y00";
    const fs::path link = m_destination / ".tavrel-copy-L1nk00";
    const fs::path otherName = m_destination / ".tavrel-copy-toolong";
    for (const fs::path& file : {stale, underWay, otherName}) {
        samplegen::WriteFile(file, {'t'});
    }
    const fs::path elsewhere = test::FreshFolder("elsewhere") / "kept";
    samplegen::WriteFile(elsewhere, {'k'});
    fs::create_symlink(elsewhere, link);
    const int held = ::open(underWay.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Tick({1});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    ::close(held);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(underWay));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(otherName));
    EXPECT_EQ(test::ReadFileBytes(elsewhere), "k");
    EXPECT_TRUE(fs::exists(m_destination / "FILE0005.AVI"));
}

TEST_F(FileOperations, DeletionsAndUnlocksThatFailAreCountedWithTheFirstPath) {
    // Gone or replaced since the folder was opened.
    fs::remove(m_root / "FILE0004.AVI");
    fs::create_directory(m_root / "FILE0004.AVI");
    fs::remove(m_root / "MOVIE" / "EVGS0002.AVI");
    Tick({0});

    ASSERT_TRUE(m_operations.UnlockChecked());
    EXPECT_EQ(m_operations.Failures().count, 1);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "MOVIE" / "EVGS0002.AVI").string());

    Tick({0});
    ASSERT_TRUE(m_operations.DeleteChecked());
    EXPECT_EQ(m_operations.Failures().count, 1);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "FILE0004.AVI").string());
    // What could not be deleted stays listed.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"MOVIE/EVGS0002.AVI", "FILE0004.AVI", "FILE0005.AVI"}));
}

TEST_F(FileOperations, CopyKeepsTheModificationTime) {
    // A time well in the past, with nanoseconds, that no fresh file has.
    const fs::path source = m_root / "FILE0005.AVI";
    const timespec times[2] = {{1336000000, 123456789}, {1335900000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    Tick({1});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));

    struct stat original {};
    struct stat copy {};
    ASSERT_EQ(::stat(source.c_str(), &original), 0);
    ASSERT_EQ(::stat((m_destination / "FILE0005.AVI").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mtim.tv_sec, original.st_mtim.tv_sec);
    EXPECT_EQ(copy.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
}

TEST_F(FileOperations, DeleteKeepsLockedRecordingsAndRegroups) {
    Tick({0});
    ASSERT_TRUE(m_operations.DeleteChecked());
    EXPECT_EQ(Names(), (std::vector<std::string>{"MOVIE/EVGS0002.AVI", "FILE0005.AVI"}));
    EXPECT_TRUE(fs::exists(m_root / "MOVIE" / "EVGS0002.AVI"));
    EXPECT_FALSE(fs::exists(m_root / "FILE0001.AVI"));
    ASSERT_EQ(m_catalog.Groups().size(), 2u);
    EXPECT_EQ(m_catalog.Groups()[0].lockFlags, LOCK_EVENT);
    EXPECT_EQ(m_catalog.FileRows().size(), 2u);
    // The lists hear once that their rows go and come back, whatever the number of deletions.
    EXPECT_EQ(m_log.Calls(), (Calls{"runs reset", "recordings reset", "ClearRunTracks"}));
    EXPECT_EQ(m_runs.unpairedResets + m_recordings.unpairedResets, 0);
    EXPECT_FALSE(m_catalog.AnyGroupChecked()) << "the new runs start unticked";
}

TEST_F(FileOperations, UnlockThenDeleteRemovesTheFormerlyLockedRecording) {
    Tick({0});
    ASSERT_TRUE(m_operations.UnlockChecked());
    EXPECT_TRUE(test::IsWritable(m_root / "MOVIE" / "EVGS0002.AVI"));
    EXPECT_EQ(m_catalog.Files()[1].lockFlags, 0u);
    EXPECT_EQ(m_catalog.Groups()[0].lockFlags, 0u);
    EXPECT_EQ(m_log.Calls(), (Calls{"runs reset", "recordings reset"}));
    // Listed again, the run is unticked: deleting it takes a tick of its own.
    EXPECT_FALSE(m_operations.DeleteChecked());
    Tick({0});
    ASSERT_TRUE(m_operations.DeleteChecked());
    EXPECT_EQ(Names(), std::vector<std::string>{"FILE0005.AVI"});
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A card is anyone's to write: links and other files can stand where the
// scan found recordings, or be there from the start. Unlocking and deleting
// act on what the card holds, never on a file a link points to elsewhere.
TEST_F(FileOperations, LinksAreUnlockedAndDeletedAsLinksNeverThroughTheirTargets) {
    const fs::path elsewhere = test::FreshFolder("elsewhere");
    const fs::path target = elsewhere / "target.AVI";
    test::WriteRecording(target, samplegen::BuildRecording(
                                     test::ShortRecording(60, WallClock{2012, 5, 1, 12, 0, 0})));
    test::MakeReadOnly(target);
    const mode_t targetMode = ModeOf(target);
    const std::string targetBytes = test::ReadFileBytes(target);
    // A link there from the start: listed as a recording of its own run.
    fs::create_symlink(target, m_root / "EVGS0500.AVI");
    test::MakeReadOnly(m_root / "FILE0001.AVI");
    ASSERT_EQ(m_catalog.FillFromFolder(m_root.string()), 1);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"FILE0001.AVI", "MOVIE/EVGS0002.AVI", "MOVIE/FILE0003.AVI",
                                        "FILE0004.AVI", "FILE0005.AVI", "EVGS0500.AVI"}));
    // A link is not locked: its target's mode is not its own.
    EXPECT_EQ(m_catalog.Files()[5].lockFlags, 0u);
    EXPECT_EQ(m_catalog.Files()[1].lockFlags, LOCK_EVENT);
    // Swapped after the scan: the locked event recording for a link to the
    // file elsewhere, the other locked one for a FIFO.
    fs::remove(m_root / "MOVIE" / "EVGS0002.AVI");
    fs::create_symlink(target, m_root / "MOVIE" / "EVGS0002.AVI");
    fs::remove(m_root / "FILE0001.AVI");
    ASSERT_EQ(::mkfifo((m_root / "FILE0001.AVI").c_str(), 0644), 0);
    Tick({0, 2});

    ASSERT_TRUE(m_operations.UnlockChecked());
    EXPECT_EQ(m_operations.Failures().count, 2);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "FILE0001.AVI").string());
    EXPECT_EQ(ModeOf(target), targetMode);

    Tick({0, 2});
    ASSERT_TRUE(m_operations.DeleteChecked());
    EXPECT_EQ(m_operations.Failures().count, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"FILE0005.AVI"});
    for (const char* link : {"EVGS0500.AVI", "MOVIE/EVGS0002.AVI", "FILE0001.AVI"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / link))) << link;
    }
    EXPECT_EQ(ModeOf(target), targetMode);
    EXPECT_TRUE(test::ReadFileBytes(target) == targetBytes);
}

std::string Sha256Of(const fs::path& path) {
    std::string digest;
    FileIdentity identity;
    return HashFile(path.string(), &digest, &identity) ? digest : std::string();
}

TEST(Sha256, KnownDigestsWholeAndInPieces) {
    Sha256Hasher hasher;
    EXPECT_EQ(hasher.FinishHex(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    hasher.Add("a", 1);
    hasher.Add("bc", 2);
    EXPECT_EQ(hasher.FinishHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The hasher starts again after each digest.
    hasher.Add("abc", 3);
    EXPECT_EQ(hasher.FinishHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(FileOperations, BackupsMergeIntoOneManifestAndAccount) {
    Tick({1});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    EXPECT_TRUE(m_operations.LastBackup().EveryFileVerified());
    samplegen::WriteFile(m_destination / "FILE0004.AVI", {'k', 'e', 'e', 'p'});
    Tick({0});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    // The file not written over is neither verified nor listed.
    const auto& backup = m_operations.LastBackup();
    EXPECT_EQ(backup.recordings, 4);
    EXPECT_EQ(backup.verified.size(), 3u);
    EXPECT_EQ(backup.notCopied, 1);
    EXPECT_TRUE(backup.recorded);
    EXPECT_FALSE(backup.EveryFileVerified());

    BackupManifest manifest;
    ASSERT_TRUE(manifest.Load(m_destination.string()));
    EXPECT_FALSE(manifest.IsDamaged());
    EXPECT_EQ(ListedPaths(manifest),
              (std::vector<std::string>{"FILE0001.AVI", "FILE0005.AVI", "MOVIE/EVGS0002.AVI",
                                        "MOVIE/FILE0003.AVI"}));
    for (const auto& [path, digest] : manifest.Entries()) {
        EXPECT_EQ(digest, Sha256Of(m_root / path)) << path;
    }
    // BagIt's form, byte for byte.
    const std::string text = test::ReadFileBytes(m_destination / BackupManifest::kFileName);
    EXPECT_EQ(text.substr(0, 81), Sha256Of(m_root / "FILE0001.AVI") + "  FILE0001.AVI\n" +
                                      Sha256Of(m_root / "FILE0005.AVI").substr(0, 2));

    const std::string info = test::ReadFileBytes(m_destination / kBackupInfoFileName);
    for (const std::string& line : std::vector<std::string>{
             "Source-Folder: " + m_root.string() + "/\nRuns: 1\nProgram: tavrel ",
             "Files-Verified: 1\nFiles-Failed: 0\nFiles-Not-Copied: 0\nBytes-Verified: ",
             "\n\nBackup-Date: ", "Source-Folder: " + m_root.string() + "/\nRuns: 0\n",
             "Files-Verified: 3\nFiles-Failed: 0\nFiles-Not-Copied: 1\nBytes-Verified: "}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << "\nin:\n" << info;
    }
}

TEST(BackupManifest, PathsWithEscapedCharactersComeBackAsTheyWere) {
    const fs::path folder = test::FreshFolder("manifest-paths");
    const std::string digest(64, 'a');
    BackupManifest manifest;
    manifest.Set("100%/line\nbreak\r.AVI", digest);
    ASSERT_TRUE(manifest.Save(folder.string()));
    EXPECT_EQ(test::ReadFileBytes(folder / BackupManifest::kFileName),
              digest + "  100%25/line%0Abreak%0D.AVI\n");
    BackupManifest read;
    ASSERT_TRUE(read.Load(folder.string()));
    EXPECT_FALSE(read.IsDamaged());
    EXPECT_EQ(read.DigestOf("100%/line\nbreak\r.AVI"), digest);
}

// A manifest changed by hand or cut short is named line by line and never
// written over: a backup into its folder copies nothing and counts every
// recording as failed.
TEST_F(FileOperations, ADamagedManifestIsReportedAndNeverRewritten) {
    const std::string good = std::string(64, '0') + "  FILE0001.AVI\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<int> damagedLines;
    } kCases[] = {
        {"digest too short", good + std::string(63, '1') + "  FILE0002.AVI\n", {2}},
        {"not hex", good + std::string(63, '1') + "g  FILE0002.AVI\n", {2}},
        {"one space", std::string(64, '1') + " FILE0002.AVI\n" + good, {1}},
        {"no path", good + std::string(64, '1') + "  \n", {2}},
        {"outside the folder", good + std::string(64, '1') + "  ../FILE0002.AVI\n", {2}},
        {"absolute", good + std::string(64, '1') + "  /etc/passwd\n", {2}},
        {"bad escape", good + std::string(64, '1') + "  FILE%41.AVI\n", {2}},
        {"two digests", good + std::string(64, '1') + "  FILE0001.AVI\n", {2}},
        {"blank line", good + "\n" + good, {2}},
        {"cut short", good + std::string(64, '1') + "  FILE00", {2}},
    };
    Tick({1});
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const fs::path manifestPath = m_destination / BackupManifest::kFileName;
        samplegen::WriteFile(manifestPath, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
        BackupManifest manifest;
        ASSERT_TRUE(manifest.Load(m_destination.string()));
        EXPECT_EQ(manifest.DamagedLines(), c.damagedLines);
        EXPECT_FALSE(manifest.Save(m_destination.string()));

        ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
        EXPECT_TRUE(m_operations.LastBackup().manifestDamaged);
        EXPECT_EQ(m_operations.Failures().count, 1);
        EXPECT_EQ(test::ReadFileBytes(manifestPath), c.text);
        EXPECT_FALSE(fs::exists(m_destination / "FILE0005.AVI"));
    }
    // Upper-case digests and CR LF line ends are BagIt's too.
    const std::string upper = std::string(64, 'A') + "  FILE0001.AVI\r\n";
    samplegen::WriteFile(m_destination / BackupManifest::kFileName,
                         std::vector<std::uint8_t>(upper.begin(), upper.end()));
    BackupManifest manifest;
    ASSERT_TRUE(manifest.Load(m_destination.string()));
    EXPECT_FALSE(manifest.IsDamaged());
    EXPECT_EQ(manifest.DigestOf("FILE0001.AVI"), std::string(64, 'a'));
}

// Faults planted in a copy: each fails with its reason, leaves no file and
// no temporary file, and keeps a file already under the destination's name.
TEST_F(FileOperations, CopiesThatCannotBeTrustedFailAndLeaveTheEarlierFile) {
    const fs::path source = m_root / "FILE0005.AVI";
    const fs::path target = m_destination / "FILE0005.AVI";
    // A modification time well in the past, so that any write moves it.
    const timespec old[2] = {{1336000000, 0}, {1336000000, 0}};
    const struct {
        const char* what;
        BeforeReadBack beforeReadBack;
        std::function<void(int)> duringCopy;  // given the number of the call
        CopyFailure failure;
    } kCases[] = {
        {"a byte of the copy changed on the disk",
         [](int copy) {
             char byte = 0;
             ASSERT_EQ(::pread(copy, &byte, 1, 100), 1);
             byte ^= 1;
             ASSERT_EQ(::pwrite(copy, &byte, 1, 100), 1);
         },
         {},
         CopyFailure::CopyDiffers},
        {"the recording appended to", nullptr,
         [&](int call) {
             if (call == 1) {
                 std::ofstream(source, std::ios::app) << "more";
             }
         },
         CopyFailure::SourceChanged},
        {"the recording rewritten in place", nullptr,
         [&](int call) {
             if (call == 1) {
                 std::fstream(source, std::ios::in | std::ios::out | std::ios::binary) << 'X';
             }
         },
         CopyFailure::SourceChanged},
        {"stopped during the read-back", nullptr, [](int) {}, CopyFailure::Stopped},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        test::WriteRecording(source, samplegen::BuildRecording(test::ShortRecording(
                                         60, WallClock{2012, 5, 1, 11, 0, 0})));
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), old, 0), 0);
        samplegen::WriteFile(target, {'e', 'a', 'r', 'l', 'y'});
        SetBeforeReadBack(c.beforeReadBack);
        int calls = 0;
        const CopyResult result =
            CopyFileVerified(source.string(), target.string(), [&](std::uint64_t) {
                if (c.duringCopy) {
                    c.duringCopy(++calls);
                }
                return c.failure != CopyFailure::Stopped || calls < 2;
            });
        SetBeforeReadBack(nullptr);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(test::ReadFileBytes(target), "early");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_destination), {}), 1);
    }
}

// Copies are written in pieces, whole disk blocks at a time where they can
// be, and cut to size: sizes on either side of a block, a file of whole
// pieces and a file of several pieces whose last one ends within a block
// come over byte for byte.
TEST_F(FileOperations, CopiesComeOverByteForByteWhateverTheirSize) {
    constexpr std::size_t kBlock = 4096;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock + 1, 2 * CopyBuffers::kPieceBytes,
          3 * CopyBuffers::kPieceBytes + kBlock + 5}) {
        SCOPED_TRACE(size);
        const fs::path source = m_root / "sized.bin";
        const fs::path target = m_destination / "sized.bin";
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            // A pattern that never repeats at a piece's or a block's distance.
            bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
        }
        samplegen::WriteFile(source, bytes);
        const CopyResult result = CopyFileVerified(source.string(), target.string());
        EXPECT_TRUE(result.Verified()) << DescribeCopyFailure(result.failure);
        EXPECT_EQ(result.bytes, size);
        EXPECT_EQ(result.sha256, Sha256Of(source));
        EXPECT_EQ(test::ReadFileBytes(target), test::ReadFileBytes(source));
    }
}

TEST_F(FileOperations, ACopyThatDoesNotVerifyIsReportedAndLeftOutOfTheManifest) {
    SetBeforeReadBack([](int copy) {
        // Only the second copy of the run is damaged.
        static int copies = 0;
        if (++copies == 2) {
            ASSERT_EQ(::pwrite(copy, "?", 1, 0), 1);
        }
    });
    Tick({0});
    const bool copied = m_operations.CopyCheckedTo(m_destination.string());
    SetBeforeReadBack(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(m_operations.Failures().count, 1);
    EXPECT_EQ(m_operations.Failures().firstPath, (m_root / "MOVIE" / "EVGS0002.AVI").string());
    EXPECT_FALSE(fs::exists(m_destination / "MOVIE" / "EVGS0002.AVI"));
    BackupManifest manifest;
    ASSERT_TRUE(manifest.Load(m_destination.string()));
    EXPECT_EQ(ListedPaths(manifest),
              (std::vector<std::string>{"FILE0001.AVI", "FILE0004.AVI", "MOVIE/FILE0003.AVI"}));
    EXPECT_FALSE(m_operations.LastBackup().EveryFileVerified());
}

TEST_F(FileOperations, ProgressInBytesMovesWithinEachFileUpToTheTotal) {
    Tick({0});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    std::uint64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        total += m_catalog.Files()[i].info.fileSize;
    }
    const std::uint64_t first = m_catalog.Files()[0].info.fileSize;
    ASSERT_FALSE(m_owner.bytes.empty());
    std::uint64_t previous = 0;
    bool withinTheFirst = false;
    for (const auto& [done, all] : m_owner.bytes) {
        EXPECT_EQ(all, total);
        EXPECT_GE(done, previous);
        previous = done;
        withinTheFirst = withinTheFirst || (done > 0 && done < first);
    }
    EXPECT_TRUE(withinTheFirst);
    EXPECT_EQ(m_owner.bytes.back().first, total);
}

// A backup cut off by the destination going away or by the process being
// killed: what is listed is there and verifies, nothing is left half-made,
// and the manifest is whole.
void ExpectManifestListsOnlyWholeCopies(const fs::path& folder) {
    BackupManifest manifest;
    ASSERT_TRUE(manifest.Load(folder.string()));
    EXPECT_FALSE(manifest.IsDamaged());
    for (const auto& [path, digest] : manifest.Entries()) {
        EXPECT_EQ(Sha256Of(folder / path), digest) << path;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

TEST_F(FileOperations, ABackupWhoseDestinationDisappearsListsOnlyWhatVerified) {
    const fs::path gone = test::FreshFolder("gone");
    if (::mount("tmpfs", gone.c_str(), "tmpfs", 0, "size=64m") != 0) {
        GTEST_SKIP() << "no file system can be mounted here: " << std::strerror(errno);
    }
    // Half-way through the second recording's copy the file system is
    // unmounted lazily, as a stick pulled out; later copies land in the
    // folder it was mounted on.
    const std::uint64_t first = m_catalog.Files()[0].info.fileSize;
    bool unmounted = false;
    m_owner.onProgressBytes = [&](std::uint64_t done) {
        if (!unmounted && done > first) {
            unmounted = ::umount2(gone.c_str(), MNT_DETACH) == 0;
        }
    };
    Tick({0});
    ASSERT_TRUE(m_operations.CopyCheckedTo(gone.string()));
    ASSERT_TRUE(unmounted);
    // The copy under way, the next one into a folder that went with the file
    // system, and the first, gone with it.
    EXPECT_EQ(m_operations.Failures().count, 3);
    BackupManifest manifest;
    ASSERT_TRUE(manifest.Load(gone.string()));
    EXPECT_EQ(ListedPaths(manifest), std::vector<std::string>{"FILE0004.AVI"});
    ExpectManifestListsOnlyWholeCopies(gone);
}

TEST_F(FileOperations, ABackupKilledHalfWayLeavesTheEarlierManifestWhole) {
    Tick({1});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    const std::string earlier = test::ReadFileBytes(m_destination / BackupManifest::kFileName);
    const std::uint64_t first = m_catalog.Files()[0].info.fileSize;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        m_owner.onProgressBytes = [&](std::uint64_t done) {
            if (done > first) {
                ::raise(SIGKILL);
            }
        };
        Tick({0});
        m_operations.CopyCheckedTo(m_destination.string());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(test::ReadFileBytes(m_destination / BackupManifest::kFileName), earlier);
    EXPECT_FALSE(fs::exists(m_destination / "MOVIE" / "EVGS0002.AVI"));
    ExpectManifestListsOnlyWholeCopies(m_destination);
}

// After a backup, a delete acts only on the recordings whose copy verified
// and which are still what was copied.
TEST_F(FileOperations, OnlyRecordingsWithAnIdenticalBackupAreDeleted) {
    Tick({0, 1});
    ASSERT_TRUE(m_operations.CopyCheckedTo(m_destination.string()));
    ASSERT_TRUE(m_operations.LastBackup().EveryFileVerified());
    const auto backedUp = m_operations.LastBackup().verified;
    // Since then: one recording rewritten on the card, one backup copy gone.
    std::ofstream(m_root / "FILE0004.AVI", std::ios::app) << "more";
    fs::remove(m_destination / "FILE0005.AVI");

    const auto check = m_operations.CheckCheckedBackup(m_destination.string());
    EXPECT_EQ(check.recordings, 5);
    std::vector<std::string> identical;
    for (const auto& recording : check.verified) {
        identical.push_back(fs::path(recording.path).lexically_relative(m_root).string());
    }
    EXPECT_EQ(identical, (std::vector<std::string>{"FILE0001.AVI", "MOVIE/EVGS0002.AVI",
                                                   "MOVIE/FILE0003.AVI"}));

    // The delete after the backup trusts what the backup verified, as long as
    // the card file is the one copied and its copy is still there; the locked
    // one stays.
    ASSERT_TRUE(m_operations.DeleteCheckedBackedUp(backedUp));
    EXPECT_EQ(m_operations.KeptWithoutBackup(), 2);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"MOVIE/EVGS0002.AVI", "FILE0004.AVI", "FILE0005.AVI"}));
    EXPECT_TRUE(fs::exists(m_root / "FILE0005.AVI"));
}

}  // namespace
}  // namespace tavrel
