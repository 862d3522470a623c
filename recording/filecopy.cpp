#include "filecopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "posixfile.h"

namespace tavrel {

namespace {

// Hidden, so that a folder scan never lists a copy still under way.
constexpr char kTemporaryPrefix[] = ".tavrel-copy-";
constexpr std::size_t kTemporarySuffixLength = 6;
// Each piece is handed to the disk as soon as it is written, so that the
// final flush waits for the last piece only.
constexpr std::size_t kPieceBytes = 8 << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Fills piece from `from`; the bytes read, or -1 on a read error.
ssize_t ReadPiece(int from, std::vector<char>& piece) {
    std::size_t filled = 0;
    while (filled < piece.size()) {
        const ssize_t got = ::read(from, piece.data() + filled, piece.size() - filled);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// Whether copy_file_range failed because these files cannot be copied in
// the kernel (another file system, an old kernel), not for want of room or
// a read or write error.
bool CannotCopyInKernel(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

bool CopyContent(int from, int to, const std::function<bool()>& goOn) {
    ::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The kernel copies between the files without the bytes passing through
    // our memory, where the file systems allow it; both file offsets move,
    // so the plain reads and writes can take over at any point.
    bool inKernel = true;
    std::vector<char> piece;
    off_t copied = 0;
    while (true) {
        ssize_t moved = 0;
        if (inKernel) {
            moved = ::copy_file_range(from, nullptr, to, nullptr, kPieceBytes, 0);
            if (moved < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (!CannotCopyInKernel(errno)) {
                    return false;
                }
                inKernel = false;
                continue;
            }
        } else {
            piece.resize(kPieceBytes);
            moved = ReadPiece(from, piece);
            if (moved < 0 || !WriteAll(to, piece.data(), static_cast<std::size_t>(moved))) {
                return false;
            }
        }
        if (moved == 0) {
            return true;
        }
        // Only a hint to start writing back: the final flush checks.
        ::sync_file_range(to, copied, moved, SYNC_FILE_RANGE_WRITE);
        copied += moved;
        if (goOn && !goOn()) {
            return false;
        }
    }
}

std::string TemporaryName(const std::string& folder) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string name = folder + kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
        name += kLetters[letter(random)];
    }
    return name;
}

// Gives an unnamed file a hidden name of its own in folder; empty when it
// could not be named.
std::string NameUnnamedFile(int fd, const std::string& folder) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// The new name of a file is only safe once its folder is flushed too.
bool SyncFolder(const std::string& folder) {
    FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.Get() >= 0 && ::fsync(handle.Get()) == 0;
}

bool IsTemporaryName(const char* name) {
    const std::size_t prefixLength = sizeof kTemporaryPrefix - 1;
    return std::strncmp(name, kTemporaryPrefix, prefixLength) == 0 &&
           std::strlen(name) == prefixLength + kTemporarySuffixLength;
}

}  // namespace

bool CopyFileSafely(const std::string& source, const std::string& destination,
                    const std::function<bool()>& goOn) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (from.Get() < 0 || ::fstat(from.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const std::string folder = FolderOf(destination);
    FileDescriptor to(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    std::string temporary;
    if (to.Get() < 0) {
        temporary = folder + kTemporaryPrefix + std::string(kTemporarySuffixLength, 'X');
        to.Reset(::mkostemp(temporary.data(), O_CLOEXEC));
        if (to.Get() < 0) {
            return false;
        }
    }
    // Held while this copy lives, so that a clear-up can tell a copy under
    // way from one that was killed.
    ::flock(to.Get(), LOCK_EX);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    bool complete = CopyContent(from.Get(), to.Get(), goOn) && ::fsync(to.Get()) == 0 &&
                    ::fchmod(to.Get(), status.st_mode & 07777) == 0 &&
                    ::futimens(to.Get(), times) == 0;
    if (complete && temporary.empty()) {
        temporary = NameUnnamedFile(to.Get(), folder);
        complete = !temporary.empty();
    }
    complete = to.Close() && complete;
    if (complete && ::rename(temporary.c_str(), destination.c_str()) == 0) {
        // The copy stands; a folder the disk did not take is still reported
        // so that nobody deletes the original trusting it.
        return SyncFolder(folder);
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
    }
    return false;
}

void RemoveStaleCopies(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name)) {
            continue;
        }
        FileDescriptor stale(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        // A copy still under way holds its lock.
        if (stale.Get() >= 0 && ::fstat(stale.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(stale.Get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

}  // namespace tavrel
