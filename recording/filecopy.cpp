#include "filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pendingfile.h"
#include "posixfile.h"

namespace tavrel {

namespace {

// Each piece is handed to the disk as soon as it is written, so that the
// final flush waits for the last piece only.
constexpr std::size_t kPieceBytes = 8 << 20;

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

}  // namespace

bool CopyFileSafely(const std::string& source, const std::string& destination,
                    const std::function<bool()>& goOn) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (from.Get() < 0 || ::fstat(from.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    PendingFile to;
    // Readable by its owner only until the source's mode bits are set.
    if (!to.Open(destination, 0600)) {
        return false;
    }
    const timespec times[2] = {status.st_atim, status.st_mtim};
    return CopyContent(from.Get(), to.Fd(), goOn) &&
           ::fchmod(to.Fd(), status.st_mode & 07777) == 0 && ::futimens(to.Fd(), times) == 0 &&
           to.Commit();
}

}  // namespace tavrel
