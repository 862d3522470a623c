#pragma once

#include <sys/types.h>

#include <cstddef>
#include <future>
#include <memory>

namespace tavrel {

// Large enough for the disk to stream each piece, small enough that the
// few pieces a copy or a join holds at a time keep its memory small
// whatever the size of its files.
constexpr std::size_t kPieceBytes = 8 << 20;

// Pieces are aligned for direct I/O, which moves memory aligned to the
// disk's blocks, in whole blocks.
constexpr std::size_t kPieceAlignment = 4096;

struct FreePiece {
    void operator()(char* piece) const;
};
using Piece = std::unique_ptr<char[], FreePiece>;

// A piece aligned for direct I/O, on huge pages where the system gives
// them; throws std::bad_alloc.
Piece NewPiece(std::size_t bytes = kPieceBytes);

// Writes pieces of a file front to back on a thread of its own, one at a
// time, so that the next piece is read meanwhile. Where the file system
// takes them, the writes go straight to the disk: that spares copying every
// byte into the page cache, and a read-back finds nothing of the file there.
// Every piece but the last must be a whole number of blocks.
class PieceWriter {
public:
    explicit PieceWriter(int to);
    ~PieceWriter() { Finish(-1); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // Waits for the piece before, then starts writing this one at the file's
    // position `offset`, which stays untouched until the next call; false
    // when the piece before failed.
    bool Start(const char* piece, std::size_t size, off_t offset);
    // Waits for the last piece and cuts the file to size bytes (a direct
    // write goes in whole blocks); false when a write failed. The file is
    // written through the page cache again afterwards.
    bool Finish(off_t size);
    // The errno of the write that failed.
    int Error() const { return m_error; }

private:
    bool Wait() { return !m_writing.valid() || m_writing.get(); }
    bool Write(const char* piece, std::size_t size, off_t offset);

    int m_to;
    int m_flags;
    bool m_direct = false;
    bool m_padded = false;
    int m_error = 0;
    std::future<bool> m_writing;
};

}  // namespace tavrel
