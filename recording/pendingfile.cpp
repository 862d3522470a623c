/*
 * Creates a file that appears under its destination's name only when written and flushed.
 * CreatePendingFile makes it unnamed with O_TMPFILE, or else under a hidden random name, and locks
 * it with flock. Commit flushes it, names an unnamed file through /proc/self/fd, renames it onto
 * the destination and flushes the folder; Discard closes it and unlinks any temporary name.
 * RemoveStalePendingFiles uses the same lock to tell a dead writer's leftovers from a live one.
 */
#include "pendingfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "posixfile.h"

namespace tavrel {

namespace {

// Hidden, so that a folder scan never lists a file still under way.
constexpr char kTemporaryPrefix[] = ".tavrel-copy-";
constexpr std::size_t kTemporarySuffixLength = 6;

std::string TemporaryName(const std::string& folder) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    // sizeof counts the closing null, so the 62 letters are indices 0 to 61.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string name = folder + kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
        name += kLetters[letter(random)];
    }
    return name;
}

// Matches exactly the prefix and six more characters, the length of both TemporaryName's names and
// the mkostemp template.
bool IsTemporaryName(const char* name) {
    const std::size_t prefixLength = sizeof kTemporaryPrefix - 1;
    return std::strncmp(name, kTemporaryPrefix, prefixLength) == 0 &&
           std::strlen(name) == prefixLength + kTemporarySuffixLength;
}

}  // namespace

// linkat through the /proc/self/fd link names the file the descriptor holds; it never replaces an
// existing name, failing with EEXIST.
bool LinkUnnamedFile(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string NameUnnamedFile(int fd, const std::string& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(folder);
        if (LinkUnnamedFile(fd, name)) {
            return name;
        }
        // Only a name already taken is worth another random try.
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

bool SyncFolder(const std::string& folder) {
    FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.Get() >= 0 && ::fsync(handle.Get()) == 0;
}

int CreatePendingFile(const std::string& folder, int mode, std::string& temporary) {
    temporary.clear();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        // mkostemp fills the six X in place, so temporary ends up holding the name it created.
        temporary = folder + kTemporaryPrefix + std::string(kTemporarySuffixLength, 'X');
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            temporary.clear();
            return -1;
        }
    }
    // Held while the file is written, so that a clear-up can tell a file
    // under way from one whose process was killed.
    ::flock(fd, LOCK_EX);
    return fd;
}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void FileDescriptor::Reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

// The descriptor is forgotten before closing, so a failed close is never retried by the
// destructor.
bool FileDescriptor::Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

PendingFile::~PendingFile() {
    Discard();
}

bool PendingFile::Open(const std::string& destination, int mode) {
    Discard();
    m_destination = destination;
    m_folder = FolderOf(destination);
    m_fd.Reset(CreatePendingFile(m_folder, mode, m_temporary));
    if (m_fd.Get() < 0) {
        return false;
    }
    return true;
}

bool PendingFile::Commit() {
    if (m_fd.Get() < 0) {
        return false;
    }
    bool complete = ::fsync(m_fd.Get()) == 0;
    // An unnamed file must get a name before rename can move it onto the destination.
    if (complete && m_temporary.empty()) {
        m_temporary = NameUnnamedFile(m_fd.Get(), m_folder);
        complete = !m_temporary.empty();
    }
    complete = m_fd.Close() && complete;
    if (complete && ::rename(m_temporary.c_str(), m_destination.c_str()) == 0) {
        // Cleared at once, so that Discard never unlinks what is now the destination.
        m_temporary.clear();
        // The file stands; a folder the disk did not take is still reported
        // so that nobody deletes an original trusting it.
        return SyncFolder(m_folder);
    }
    Discard();
    return false;
}

void PendingFile::Discard() {
    if (m_fd.Get() >= 0) {
        m_fd.Close();
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

void RemoveStalePendingFiles(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name)) {
            continue;
        }
        // O_NOFOLLOW and O_NONBLOCK keep a link or a FIFO of that name from being followed or
        // blocking the open; the lock taken below is released when stale closes at the end of the
        // iteration.
        FileDescriptor stale(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        // A file still under way holds its lock.
        if (stale.Get() >= 0 && ::fstat(stale.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(stale.Get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

}  // namespace tavrel
