#include "filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <utility>

#include "pendingfile.h"
#include "piecewriter.h"
#include "posixfile.h"
#include "sha256hasher.h"

namespace tavrel {

namespace {

// The pieces of a copy, smaller than a join's: a backup holds two sets of
// them at once.
constexpr std::size_t kCopyPieceBytes = CopyBuffers::kPieceBytes;

FileIdentity IdentityOf(const struct stat& status) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    FileIdentity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedNs = status.st_mtim.tv_sec * kNsPerSecond + status.st_mtim.tv_nsec;
    identity.changedNs = status.st_ctim.tv_sec * kNsPerSecond + status.st_ctim.tv_nsec;
    return identity;
}

// Opens a regular file for reading without following a link or waiting on
// a FIFO; false when path is anything else.
bool OpenRegularFile(const std::string& path, FileDescriptor& file, struct stat& status) {
    file.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return file.Get() >= 0 && ::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode);
}

// Reads a file piece after piece, from the disk rather than the page cache,
// on a thread of its own, so that the next piece comes from the disk while
// the caller works on this one. Direct reads go to the disk and spare
// copying every byte through the page cache; where the file system has none
// (tmpfs), the file's cached pages are dropped first (those of a flushed
// copy are clean) so that the reads go to the disk.
class PieceReader {
public:
    explicit PieceReader(int fd) : m_fd(fd), m_flags(::fcntl(fd, F_GETFL)) {
        m_direct = m_flags >= 0 && ::fcntl(fd, F_SETFL, m_flags | O_DIRECT) == 0;
        if (!m_direct) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        }
    }
    ~PieceReader() {
        if (m_reading.valid()) {
            m_reading.wait();
        }
        if (m_direct) {
            ::fcntl(m_fd, F_SETFL, m_flags);
        }
    }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Starts filling piece from offset; the piece stays the reader's until
    // Wait returns.
    void Start(char* piece, off_t offset) {
        m_reading =
            std::async(std::launch::async, [this, piece, offset] { return Read(piece, offset); });
    }
    // The bytes read into the piece started last: fewer at the end of the
    // file, -1 on an error.
    ssize_t Wait() { return m_reading.get(); }

private:
    ssize_t Read(char* piece, off_t offset) {
        std::size_t filled = 0;
        while (filled < kCopyPieceBytes) {
            const ssize_t got = ::pread(m_fd, piece + filled, kCopyPieceBytes - filled,
                                        offset + static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A file system may refuse direct reads it claimed to take.
            if (got < 0 && errno == EINVAL && m_direct) {
                m_direct = false;
                ::fcntl(m_fd, F_SETFL, m_flags);
                ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED);
                continue;
            }
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(filled);
    }

    int m_fd;
    int m_flags;
    bool m_direct = false;
    std::future<ssize_t> m_reading;
};

// Reads a file from the disk piece after piece and hashes it; each piece,
// once hashed, goes to `take` with its offset, while the next comes from
// the disk. The bytes read, or -1 when a read failed (readFailed) or `take`
// returned false. The piece given to `take` is only filled again once
// `take` has had the next one, so that it can be written meanwhile.
template <typename Take>
off_t ReadAndHash(int fd, CopyBuffers& buffers, Sha256Hasher& hasher, bool& readFailed, Take take) {
    PieceReader reader(fd);
    reader.Start(buffers.Piece(0), 0);
    off_t done = 0;
    for (int current = 0;; current = (current + 1) % CopyBuffers::kPieces) {
        const ssize_t got = reader.Wait();
        readFailed = got < 0;
        if (readFailed) {
            return -1;
        }
        // A piece cut short is the end of the file.
        const bool more = static_cast<std::size_t>(got) == kCopyPieceBytes;
        if (more) {
            reader.Start(buffers.Piece((current + 1) % CopyBuffers::kPieces), done + got);
        }
        char* const piece = buffers.Piece(current);
        hasher.Add(piece, static_cast<std::size_t>(got));
        if (got > 0 && !take(piece, static_cast<std::size_t>(got), done)) {
            return -1;
        }
        done += got;
        if (!more) {
            return done;
        }
    }
}

// Copies `from` into `to`, hashing every byte on its way; the bytes copied,
// or -1 on an error or when progress asked to stop.
off_t CopyAndHash(int from, int to, CopyBuffers& buffers, Sha256Hasher& hasher,
                  const CopyProgress& progress, CopyFailure& failure) {
    PieceWriter writer(to);
    bool readFailed = false;
    const off_t copied = ReadAndHash(
        from, buffers, hasher, readFailed, [&](const char* piece, std::size_t size, off_t offset) {
            if (!writer.Start(piece, size, offset)) {
                failure = CopyFailure::CannotWrite;
                return false;
            }
            if (progress && !progress(static_cast<std::uint64_t>(offset) + size)) {
                failure = CopyFailure::Stopped;
                return false;
            }
            return true;
        });
    if (readFailed) {
        failure = CopyFailure::CannotRead;
    }
    if (copied < 0) {
        return -1;
    }
    if (!writer.Finish(copied)) {
        failure = CopyFailure::CannotWrite;
        return -1;
    }
    return copied;
}

// Reads the flushed copy back from the disk and hashes it; false when it
// could not be read or progress asked to stop.
bool ReadBackAndHash(int copy, off_t copied, CopyBuffers& buffers, Sha256Hasher& hasher,
                     const CopyProgress& progress, CopyFailure& failure) {
    bool readFailed = false;
    const off_t done = ReadAndHash(
        copy, buffers, hasher, readFailed, [&](const char*, std::size_t size, off_t offset) {
            if (progress && !progress(static_cast<std::uint64_t>(copied + offset) + size)) {
                failure = CopyFailure::Stopped;
                return false;
            }
            return true;
        });
    if (readFailed) {
        failure = CopyFailure::CannotWrite;
    }
    return done >= 0;
}

BeforeReadBack g_beforeReadBack = nullptr;

}  // namespace

CopyBuffers::CopyBuffers() {
    for (auto& piece : m_pieces) {
        piece = NewPiece(kPieceBytes);
    }
}

void SetBeforeReadBack(BeforeReadBack hook) {
    g_beforeReadBack = hook;
}

WrittenCopy::WrittenCopy(WrittenCopy&& other) noexcept
    : m_result(std::move(other.m_result)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_temporary(std::move(other.m_temporary)),
      m_folder(std::move(other.m_folder)),
      m_destination(std::move(other.m_destination)) {
    other.m_temporary.clear();
}

WrittenCopy& WrittenCopy::operator=(WrittenCopy&& other) noexcept {
    if (this != &other) {
        Discard();
        m_result = std::move(other.m_result);
        m_fd = std::exchange(other.m_fd, -1);
        m_temporary = std::move(other.m_temporary);
        other.m_temporary.clear();
        m_folder = std::move(other.m_folder);
        m_destination = std::move(other.m_destination);
    }
    return *this;
}

WrittenCopy::~WrittenCopy() {
    Discard();
}

void WrittenCopy::Discard() {
    DiscardTemporary(m_fd, m_temporary);
}

WrittenCopy WriteCopy(const std::string& source, const std::string& destination,
                      CopyBuffers& buffers, const CopyProgress& progress) {
    WrittenCopy written;
    CopyResult& result = written.m_result;
    FileDescriptor from(-1);
    struct stat status {};
    if (!OpenRegularFile(source, from, status)) {
        result.failure = CopyFailure::CannotRead;
        return written;
    }
    result.source = IdentityOf(status);
    written.m_destination = destination;
    written.m_folder = FolderOf(destination);
    const std::string& folder = written.m_folder;
    // Read as well as written: the copy is read back through the same file.
    written.m_fd = CreatePendingFile(folder, 0600, written.m_temporary);
    if (written.m_fd < 0) {
        result.failure = CopyFailure::CannotWrite;
        return written;
    }
    const int to = written.m_fd;
    const timespec times[2] = {status.st_atim, status.st_mtim};
    Sha256Hasher hasher;
    const off_t copied = CopyAndHash(from.Get(), to, buffers, hasher, progress, result.failure);
    struct stat after {};
    if (copied >= 0 && (::fstat(from.Get(), &after) != 0 || IdentityOf(after) != result.source ||
                        copied != status.st_size)) {
        result.failure = CopyFailure::SourceChanged;
    }
    // The mode and times before the flush, so that it takes them too.
    if (result.failure == CopyFailure::None &&
        (::fchmod(to, status.st_mode & 07777) != 0 || ::futimens(to, times) != 0)) {
        result.failure = CopyFailure::CannotWrite;
    }
    if (result.failure == CopyFailure::None) {
        result.sha256 = hasher.FinishHex();
        result.bytes = static_cast<std::uint64_t>(copied);
    }
    return written;
}

CopyResult VerifyCopy(WrittenCopy written, CopyBuffers& buffers, const CopyProgress& progress) {
    CopyResult result = written.m_result;
    if (result.failure != CopyFailure::None) {
        return result;
    }
    const int to = written.m_fd;
    const std::string& folder = written.m_folder;
    // Flushed here rather than as it is written, so that the next copy is
    // written while the disk takes this one.
    struct stat copy {};
    if (::fsync(to) != 0 || ::fstat(to, &copy) != 0) {
        result.failure = CopyFailure::CannotWrite;
        return result;
    }
    result.copy = IdentityOf(copy);
    if (g_beforeReadBack != nullptr) {
        g_beforeReadBack(to);
    }
    Sha256Hasher hasher;
    if (ReadBackAndHash(to, static_cast<off_t>(result.bytes), buffers, hasher, progress,
                        result.failure) &&
        hasher.FinishHex() != result.sha256) {
        result.failure = CopyFailure::CopyDiffers;
    }
    if (result.failure != CopyFailure::None) {
        return result;
    }
    // A copy that replaces nothing takes its name at once: the name can
    // only appear with the whole verified copy behind it.
    if (written.m_temporary.empty() && LinkUnnamedFile(to, written.m_destination)) {
        written.m_fd = -1;
        if (::close(to) != 0 || !SyncFolder(folder)) {
            ::unlink(written.m_destination.c_str());
            result.failure = CopyFailure::CannotWrite;
        }
        return result;
    }
    if (written.m_temporary.empty()) {
        written.m_temporary = NameUnnamedFile(to, folder);
        if (written.m_temporary.empty()) {
            result.failure = CopyFailure::CannotWrite;
        }
    }
    // The copy's own name is made durable before it replaces an earlier
    // file, so that a folder the disk does not take leaves that file alone.
    written.m_fd = -1;
    const bool closed = ::close(to) == 0;
    if (result.failure == CopyFailure::None && (!closed || !SyncFolder(folder))) {
        result.failure = CopyFailure::CannotWrite;
    }
    if (result.failure == CopyFailure::None) {
        if (::rename(written.m_temporary.c_str(), written.m_destination.c_str()) == 0) {
            written.m_temporary.clear();
            // The copy stands; a folder the disk did not take is still
            // reported so that nobody deletes the original trusting it.
            if (!SyncFolder(folder)) {
                result.failure = CopyFailure::CannotWrite;
            }
            return result;
        }
        result.failure = CopyFailure::CannotWrite;
    }
    // Dropping `written` removes its temporary file.
    return result;
}

CopyResult CopyFileVerified(const std::string& source, const std::string& destination,
                            const CopyProgress& progress) {
    CopyBuffers buffers;
    return VerifyCopy(WriteCopy(source, destination, buffers, progress), buffers, progress);
}

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    *identity = IdentityOf(status);
    return true;
}

bool HashFile(const std::string& path, std::string* sha256, FileIdentity* identity) {
    FileDescriptor file(-1);
    struct stat status {};
    if (!OpenRegularFile(path, file, status)) {
        return false;
    }
    // What the disk holds, not what the page cache remembers of it.
    CopyBuffers buffers;
    Sha256Hasher hasher;
    bool readFailed = false;
    if (ReadAndHash(file.Get(), buffers, hasher, readFailed,
                    [](const char*, std::size_t, off_t) { return true; }) < 0) {
        return false;
    }
    struct stat after {};
    if (::fstat(file.Get(), &after) != 0 || IdentityOf(after) != IdentityOf(status)) {
        return false;
    }
    *sha256 = hasher.FinishHex();
    *identity = IdentityOf(status);
    return true;
}

const char* DescribeCopyFailure(CopyFailure failure) {
    switch (failure) {
        case CopyFailure::None:
            return "verified";
        case CopyFailure::CannotRead:
            return "cannot read the recording";
        case CopyFailure::CannotWrite:
            return "cannot write the copy";
        case CopyFailure::SourceChanged:
            return "the recording changed during the copy";
        case CopyFailure::CopyDiffers:
            return "the copy read back differs";
        case CopyFailure::Stopped:
            return "stopped";
    }
    return "";
}

}  // namespace tavrel
