#include "piecewriter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "posixfile.h"

namespace tavrel {

void FreePiece::operator()(char* piece) const {
    std::free(piece);
}

Piece NewPiece(std::size_t bytes) {
    // Pieces start on a huge page and ask to be made of huge pages: direct
    // I/O pins every page of a piece in memory for each request, and a few
    // huge pages pin far quicker than thousands of small ones.
    constexpr std::size_t kHugePageBytes = 2 << 20;
    Piece piece(static_cast<char*>(std::aligned_alloc(kHugePageBytes, bytes)));
    if (!piece) {
        throw std::bad_alloc();
    }
    ::madvise(piece.get(), bytes, MADV_HUGEPAGE);
    return piece;
}

PieceWriter::PieceWriter(int to) : m_to(to), m_flags(::fcntl(to, F_GETFL)) {
    m_direct = m_flags >= 0 && ::fcntl(to, F_SETFL, m_flags | O_DIRECT) == 0;
}

bool PieceWriter::Start(const char* piece, std::size_t size, off_t offset) {
    if (!Wait()) {
        return false;
    }
    m_writing = std::async(std::launch::async,
                           [this, piece, size, offset] { return Write(piece, size, offset); });
    return true;
}

bool PieceWriter::Finish(off_t size) {
    bool written = Wait();
    if (written && m_padded && size >= 0 && ::ftruncate(m_to, size) != 0) {
        m_error = errno;
        written = false;
    }
    if (m_direct) {
        ::fcntl(m_to, F_SETFL, m_flags);
        m_direct = false;
    }
    return written;
}

bool PieceWriter::Write(const char* piece, std::size_t size, off_t offset) {
    if (m_direct) {
        const std::size_t blocks = (size + kPieceAlignment - 1) / kPieceAlignment;
        if (WriteAll(m_to, piece, blocks * kPieceAlignment)) {
            m_padded = blocks * kPieceAlignment != size;
            return true;
        }
        // A file system may refuse direct writes it claimed to take.
        if (errno != EINVAL || ::lseek(m_to, offset, SEEK_SET) != offset) {
            m_error = errno;
            return false;
        }
        ::fcntl(m_to, F_SETFL, m_flags);
        m_direct = false;
    }
    if (!WriteAll(m_to, piece, size)) {
        m_error = errno;
        return false;
    }
    // Only a hint to start writing back: the final flush checks.
    ::sync_file_range(m_to, offset, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    return true;
}

}  // namespace tavrel
