#include "filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "pendingfile.h"
#include "piecewriter.h"
#include "posixfile.h"
#include "sha256hasher.h"

namespace tavrel {

namespace {

// Fills a piece from `from`; the bytes read, or -1 on a read error.
ssize_t ReadPiece(int from, char* piece) {
    std::size_t filled = 0;
    while (filled < kPieceBytes) {
        const ssize_t got = ::read(from, piece + filled, kPieceBytes - filled);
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

// Copies `from` into `to`, hashing every byte on its way; the bytes copied,
// or -1 on an error or when progress asked to stop.
off_t CopyAndHash(int from, int to, Sha256Hasher& hasher, const CopyProgress& progress,
                  CopyFailure& failure) {
    ::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL);
    // One piece is read and hashed while the other is written.
    const Piece pieces[2] = {NewPiece(), NewPiece()};
    PieceWriter writer(to);
    off_t copied = 0;
    for (int next = 0;; next = 1 - next) {
        char* const piece = pieces[next].get();
        const ssize_t got = ReadPiece(from, piece);
        if (got < 0) {
            failure = CopyFailure::CannotRead;
            return -1;
        }
        if (got == 0) {
            if (!writer.Finish(copied)) {
                failure = CopyFailure::CannotWrite;
                return -1;
            }
            return copied;
        }
        // The next piece comes from the disk while this one is hashed and
        // written.
        ::posix_fadvise(from, copied + got, kPieceBytes, POSIX_FADV_WILLNEED);
        hasher.Add(piece, static_cast<std::size_t>(got));
        if (!writer.Start(piece, static_cast<std::size_t>(got), copied)) {
            failure = CopyFailure::CannotWrite;
            return -1;
        }
        copied += got;
        if (progress && !progress(static_cast<std::uint64_t>(copied))) {
            failure = CopyFailure::Stopped;
            return -1;
        }
    }
}

// Reads the flushed copy back from the disk, not from the page cache, and
// hashes it; false when it could not be read or progress asked to stop.
bool ReadBackAndHash(int copy, off_t copied, char* piece, Sha256Hasher& hasher,
                     const CopyProgress& progress, CopyFailure& failure) {
    // Direct reads go to the disk and spare copying the bytes through the
    // page cache. Where the file system has none (tmpfs), the cached pages,
    // clean since the flush, are dropped so that the reads go to the disk.
    const int flags = ::fcntl(copy, F_GETFL);
    bool direct = flags >= 0 && ::fcntl(copy, F_SETFL, flags | O_DIRECT) == 0;
    if (!direct) {
        ::posix_fadvise(copy, 0, 0, POSIX_FADV_DONTNEED);
    }
    off_t done = 0;
    while (true) {
        const ssize_t got = ::pread(copy, piece, kPieceBytes, done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A file system may refuse direct reads it claimed to take.
        if (got < 0 && errno == EINVAL && direct) {
            direct = false;
            ::fcntl(copy, F_SETFL, flags);
            ::posix_fadvise(copy, 0, 0, POSIX_FADV_DONTNEED);
            continue;
        }
        if (got < 0) {
            failure = CopyFailure::CannotWrite;
            return false;
        }
        if (got == 0) {
            return true;
        }
        hasher.Add(piece, static_cast<std::size_t>(got));
        done += got;
        if (progress && !progress(static_cast<std::uint64_t>(copied + done))) {
            failure = CopyFailure::Stopped;
            return false;
        }
    }
}

BeforeReadBack g_beforeReadBack = nullptr;

}  // namespace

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
                      const CopyProgress& progress) {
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
    const off_t copied = CopyAndHash(from.Get(), to, hasher, progress, result.failure);
    struct stat after {};
    if (copied >= 0 && (::fstat(from.Get(), &after) != 0 || IdentityOf(after) != result.source ||
                        copied != status.st_size)) {
        result.failure = CopyFailure::SourceChanged;
    }
    // The mode and times before the flush, so that it takes them too.
    struct stat copy {};
    if (result.failure == CopyFailure::None &&
        (::fchmod(to, status.st_mode & 07777) != 0 || ::futimens(to, times) != 0 ||
         ::fsync(to) != 0 || ::fstat(to, &copy) != 0)) {
        result.failure = CopyFailure::CannotWrite;
    }
    result.copy = IdentityOf(copy);
    if (result.failure == CopyFailure::None) {
        result.sha256 = hasher.FinishHex();
        result.bytes = static_cast<std::uint64_t>(copied);
    }
    return written;
}

CopyResult VerifyCopy(WrittenCopy written, const CopyProgress& progress) {
    CopyResult result = written.m_result;
    if (result.failure != CopyFailure::None) {
        return result;
    }
    const int to = written.m_fd;
    const std::string& folder = written.m_folder;
    if (g_beforeReadBack != nullptr) {
        g_beforeReadBack(to);
    }
    const Piece piece = NewPiece();
    Sha256Hasher hasher;
    if (ReadBackAndHash(to, static_cast<off_t>(result.bytes), piece.get(), hasher, progress,
                        result.failure) &&
        hasher.FinishHex() != result.sha256) {
        result.failure = CopyFailure::CopyDiffers;
    }
    if (result.failure == CopyFailure::None && written.m_temporary.empty()) {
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
    return VerifyCopy(WriteCopy(source, destination, progress), progress);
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
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const Piece piece = NewPiece();
    Sha256Hasher hasher;
    while (true) {
        const ssize_t got = ReadPiece(file.Get(), piece.get());
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        hasher.Add(piece.get(), static_cast<std::size_t>(got));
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
