#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "piecewriter.h"

namespace tavrel {

enum class CopyFailure {
    None,
    CannotRead,     // the source could not be opened or read
    CannotWrite,    // the copy could not be written, flushed, read back or named
    SourceChanged,  // the source was appended to or rewritten during the copy
    CopyDiffers,    // the copy read back from the disk is not what was written
    Stopped,        // the caller asked to stop
};

// What tells one state of a file from another: a file replaced, appended to
// or rewritten has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever has become of its content.
    bool IsSameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

struct CopyResult {
    CopyFailure failure = CopyFailure::None;
    FileIdentity source;  // the source as it was copied
    FileIdentity copy;    // the copy as it was flushed
    std::string sha256;   // of the source's bytes, which the copy holds
    std::uint64_t bytes = 0;

    bool Verified() const { return failure == CopyFailure::None; }
};

// Told how far a copy has got: the bytes copied so far, then, while the copy
// is read back, the bytes size + read back, up to twice the size. Runs after
// every few megabytes; false stops the copy.
using CopyProgress = std::function<bool(std::uint64_t workBytes)>;

// Copies a file and proves the copy: the source's SHA-256 is computed as it
// is copied, the copy is flushed to the disk, read back from the disk (not
// the page cache) and hashed again. The copy only ever appears under the
// destination's name whole, flushed and verified: a failed copy never
// leaves a cut-off or wrong file under that name and never destroys a file
// already there. The copy is written into an unnamed file of the
// destination's folder where the file system has them, so a copy killed
// half-way leaves nothing behind; elsewhere (FAT, as on SD cards and USB
// sticks) into a hidden temporary file that RemoveStalePendingFiles clears up.
// Permission bits and modification time come along (a backed-up event
// recording stays locked and keeps its time). Only a regular file is
// copied, and a link is never followed: anything else, or a file swapped for
// a FIFO since it was listed, fails at once instead of blocking.
CopyResult CopyFileVerified(const std::string& source, const std::string& destination,
                            const CopyProgress& progress = {});

// The memory a copy works in: pieces read, hashed and written in turn.
// Kept from one copy to the next, so that a backup of many files neither
// asks the system for fresh memory for each nor holds more than its
// pieces, whatever the size of its files.
class CopyBuffers {
public:
    // Large enough for the disk to stream each piece, small enough that a
    // backup (a set for the copy written and one for the copy read back)
    // holds little memory.
    static constexpr std::size_t kPieceBytes = 4 << 20;
    // One piece is read while the one before is hashed and the one before
    // that is written.
    static constexpr int kPieces = 3;

    CopyBuffers();
    CopyBuffers(const CopyBuffers&) = delete;
    CopyBuffers& operator=(const CopyBuffers&) = delete;

    char* Piece(int index) const { return m_pieces[index].get(); }

private:
    tavrel::Piece m_pieces[kPieces];
};

// A copy written and hashed but neither flushed, read back nor named yet:
// the first half of CopyFileVerified. Its second half, VerifyCopy, may run
// on another thread, so that a copy is flushed and read back while the next
// is written. A copy dropped before it verified leaves nothing behind.
class WrittenCopy {
public:
    WrittenCopy() = default;
    WrittenCopy(WrittenCopy&& other) noexcept;
    WrittenCopy& operator=(WrittenCopy&& other) noexcept;
    WrittenCopy(const WrittenCopy&) = delete;
    WrittenCopy& operator=(const WrittenCopy&) = delete;
    ~WrittenCopy();

    // The source's identity and digest; a failure when it went wrong so far.
    const CopyResult& Result() const { return m_result; }

private:
    friend WrittenCopy WriteCopy(const std::string& source, const std::string& destination,
                                 CopyBuffers& buffers, const CopyProgress& progress);
    friend CopyResult VerifyCopy(WrittenCopy copy, CopyBuffers& buffers,
                                 const CopyProgress& progress);
    void Discard();

    CopyResult m_result;
    int m_fd = -1;
    std::string m_temporary;  // empty while the copy is an unnamed file
    std::string m_folder;
    std::string m_destination;
};

// Writes the copy, hashing the source on the way; progress is told the
// bytes copied.
WrittenCopy WriteCopy(const std::string& source, const std::string& destination,
                      CopyBuffers& buffers, const CopyProgress& progress = {});
// Flushes a written copy, reads it back from the disk, hashes it again and,
// when it verified, puts it under the destination's name; progress is told
// the copy's size plus the bytes read back, as in CopyFileVerified. Its
// buffers are others than those of a copy written meanwhile.
CopyResult VerifyCopy(WrittenCopy copy, CopyBuffers& buffers, const CopyProgress& progress = {});

// Runs in every copy between its flush and its read-back, on the thread that
// reads it back, given the copy's descriptor (open for reading and writing):
// a test's way to change the copy on the disk. Null for none.
using BeforeReadBack = void (*)(int copyFd);
void SetBeforeReadBack(BeforeReadBack hook);

// A short English account of a copy's outcome, for the command-line tool.
const char* DescribeCopyFailure(CopyFailure failure);

// The identity of the regular file at path, a link not followed; false when
// no regular file stands there.
bool IdentifyFile(const std::string& path, FileIdentity* identity);

// The SHA-256 of a regular file read from the disk, and its identity while
// it was read; false when it is not a regular file (a link is not
// followed), cannot be read or changed while it was read.
bool HashFile(const std::string& path, std::string* sha256, FileIdentity* identity);

}  // namespace tavrel
