/*
 * Builds an OpenDML AVI file in memory-sized pieces: bytes are appended to one of two fixed
 * buffers, and each full buffer is handed to the piece writer while the other one fills. Callers
 * run Begin once, then BeginChunk, AppendPayload and EndChunk for each chunk, then Finish. Sizes
 * and counts are not known when their headers are written, so their positions are remembered and
 * patched later. A patch is made in place while its bytes are still in the current buffer, and
 * otherwise is queued and written with pwrite after the writer is done. BeginChunk closes a RIFF
 * part and opens the next one when the part limits are reached; ClosePart writes that part's
 * indexes.
 */
#include "aviwriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "byteorder.h"

namespace tavrel {

namespace {

// The legacy index is written in pieces this large.
constexpr std::size_t kLegacyIndexPieceBytes = 64 << 10;
constexpr std::size_t kMainHeaderBytes = 56;
// Set in the main header's flags word, because Finish always closes the first part with an idx1.
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kIndexKeyFrame = 0x10;
// Bit 31 of a standard index entry's size word marks a frame that is not a key frame.
constexpr std::uint32_t kNotKeyFrame = 0x80000000u;
constexpr std::uint32_t kSuperIndexHeaderBytes = 24;
constexpr std::uint32_t kStandardIndexHeaderBytes = 24;
// The OpenDML header: the whole file's frame count and reserved space.
constexpr std::uint32_t kOpenDmlHeaderBytes = 248;
// The index-type byte of an index header: a super index lists standard indexes, and a standard
// index lists chunks.
constexpr std::uint8_t kIndexOfIndexes = 0x00;
constexpr std::uint8_t kIndexOfChunks = 0x01;

// Saturates instead of wrapping; for example, 5,000,000,000 becomes 4,294,967,295.
std::uint32_t Clamped(std::uint64_t value) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// Little-endian: 0x11223344 appends the bytes 44 33 22 11.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

// "ix00" for stream 0: the standard index chunk of a stream.
std::uint32_t StandardIndexId(std::uint32_t chunkId) {
    // Keeps the low half of "ix00" and puts the chunk identifier's two stream digits in the high
    // half, so "01wb" gives "ix01".
    return (FourCC("ix00") & 0xffffu) | ((chunkId & 0xffffu) << 16);
}

}  // namespace

AviWriter::AviWriter(int fd, std::string path, PartLimits partLimits)
    : m_fd(fd),
      m_path(std::move(path)),
      m_partLimits(partLimits),
      m_pieces{NewPiece(), NewPiece()},
      m_pieceWriter(fd) {}

void AviWriter::Begin(const std::vector<std::uint8_t>& mainHeader,
                      const std::vector<AviStreamFormat>& streams,
                      const std::vector<std::uint8_t>& dateText) {
    // The header list lies inside the first RIFF part, so the part is opened first.
    OpenPart();
    const std::uint64_t headerList = BeginList(FourCC("hdrl"));
    AppendChunkHeader(FourCC("avih"), kMainHeaderBytes);
    // Finish patches the total frame count at offset 16 and the largest chunk at offset 28 of this
    // payload.
    m_mainHeaderPosition = Position();
    Append(mainHeader.data(), kMainHeaderBytes);
    PatchWord(m_mainHeaderPosition + 12, ReadLe32(mainHeader.data() + 12) | kHasIndex);

    // 24 + 16 × 256 = 4,120 bytes reserved per stream.
    const std::uint32_t superIndexBytes = kSuperIndexHeaderBytes + 16 * kSuperIndexEntries;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const AviStreamFormat& format = streams[i];
        StreamState state;
        state.video = format.Type() == FourCC("vids");
        state.sampleSize = state.video ? 0 : format.SampleSize();
        const char* kind = state.video ? "dc" : format.Type() == FourCC("auds") ? "wb" : "tx";
        // The stream number becomes two digits followed by the kind; for example, stream 1 of
        // audio gives "01wb".
        state.chunkId = static_cast<std::uint32_t>('0' + i / 10) |
                        static_cast<std::uint32_t>('0' + i % 10) << 8 |
                        static_cast<std::uint32_t>(kind[0]) << 16 |
                        static_cast<std::uint32_t>(kind[1]) << 24;

        const std::uint64_t streamList = BeginList(FourCC("strl"));
        AppendChunkHeader(FourCC("strh"), static_cast<std::uint32_t>(format.header.size()));
        state.headerPosition = Position();
        Append(format.header.data(), format.header.size());
        AppendChunkHeader(FourCC("strf"), static_cast<std::uint32_t>(format.format.size()));
        Append(format.format.data(), format.format.size());
        AppendPadding(format.format.size());
        // Reserved now, filled in by Finish once the parts are known.
        AppendChunkHeader(FourCC("indx"), superIndexBytes);
        state.superIndexPosition = Position();
        const std::vector<std::uint8_t> reserved(superIndexBytes, 0);
        Append(reserved.data(), reserved.size());
        EndList(streamList);
        m_streams.push_back(std::move(state));
    }

    // Finish writes the whole file's video frame count into the first word of dmlh.
    const std::uint64_t openDmlList = BeginList(FourCC("odml"));
    AppendChunkHeader(FourCC("dmlh"), kOpenDmlHeaderBytes);
    m_openDmlHeaderPosition = Position();
    const std::vector<std::uint8_t> openDml(kOpenDmlHeaderBytes, 0);
    Append(openDml.data(), openDml.size());
    EndList(openDmlList);
    if (!dateText.empty()) {
        AppendChunkHeader(FourCC("IDIT"), static_cast<std::uint32_t>(dateText.size()));
        Append(dateText.data(), dateText.size());
        AppendPadding(dateText.size());
    }
    EndList(headerList);
    // The first part's movie list follows the headers, so chunks can only come after Begin.
    BeginMovieList();
}

// Writes a size of 0 as a placeholder; EndList patches it using the returned position.
std::uint64_t AviWriter::BeginList(std::uint32_t type) {
    const std::uint64_t start = Position();
    AppendChunkHeader(FourCC("LIST"), 0);
    AppendWord(type);
    return start;
}

void AviWriter::EndList(std::uint64_t start) {
    // The size counts everything after the size word, including the type: a list with only its
    // type is 12 bytes and gets a size of 4.
    PatchWord(start + 4, static_cast<std::uint32_t>(Position() - start - 8));
}

void AviWriter::BeginMovieList() {
    m_movieList = BeginList(FourCC("movi"));
    m_movieStart = m_movieList + 8;
}

void AviWriter::OpenPart() {
    // The RIFF size is patched by ClosePart.
    m_partStart = Position();
    AppendChunkHeader(FourCC("RIFF"), 0);
    AppendWord(m_partNumber == 0 ? FourCC("AVI ") : FourCC("AVIX"));
    // Begin opens the first part's movie list after the headers; later parts open theirs at once.
    if (m_partNumber > 0) {
        BeginMovieList();
    }
}

void AviWriter::BeginChunk(const AviChunk& chunk) {
    if (chunk.stream < 0 || static_cast<std::size_t>(chunk.stream) >= m_streams.size()) {
        throw JoinError("a chunk of an unknown stream");
    }
    // partBytes includes the 4-byte "movi" type, so the test "> 4" keeps a part from being closed
    // while it is still empty. An oversized chunk therefore goes alone into a fresh part. For
    // example, with a 1 GiB limit, 1,073,741,000 bytes so far plus 8 plus a 2,000-byte chunk
    // exceeds 1,073,741,824 and opens a new part.
    const std::uint64_t partBytes = Position() - m_movieStart;
    if ((partBytes + 8 + chunk.size > m_partLimits.movieBytes ||
         m_partChunks >= m_partLimits.chunks) &&
        partBytes > 4) {
        ClosePart();
        // m_partNumber now counts the closed parts; once 256 are closed, another part would need a
        // super index entry beyond the reserved space.
        if (static_cast<std::uint32_t>(m_partNumber) >= kSuperIndexEntries) {
            throw JoinError("the output would be larger than one file can index");
        }
        OpenPart();
    }
    StreamState& stream = m_streams[static_cast<std::size_t>(chunk.stream)];
    AppendChunkHeader(stream.chunkId, chunk.size);
    ++m_partChunks;
    // The offset points at the payload, just past the 8-byte header, relative to the movie list's
    // type word.
    stream.partEntries.push_back({static_cast<std::uint32_t>(Position() - m_movieStart),
                                  chunk.size | (chunk.keyFrame ? 0 : kNotKeyFrame)});
    // For audio, ticks are samples: 4,096 bytes at a sample size of 4 give 1,024. Video and
    // streams with sample size 0 count one tick per chunk.
    const std::uint64_t ticks = stream.sampleSize != 0 ? chunk.size / stream.sampleSize : 1;
    stream.partTicks += ticks;
    stream.ticks += ticks;
    stream.largestChunk = std::max(stream.largestChunk, chunk.size);
    m_largestChunk = std::max(m_largestChunk, chunk.size);
    if (stream.video) {
        ++m_videoFrames;
    }
    // Remembered so that EndChunk adds the pad byte after the payload.
    m_chunkOdd = chunk.size % 2 != 0;
}

void AviWriter::BeginTopLevelChunk(std::uint32_t id, std::uint32_t size) {
    AppendChunkHeader(id, size);
    m_chunkOdd = size % 2 != 0;
}

void AviWriter::AppendPayload(const std::uint8_t* bytes, std::size_t size) {
    Append(bytes, size);
}

void AviWriter::EndChunk() {
    // AppendPadding only tests oddness, so passing 1 or 0 is enough.
    AppendPadding(m_chunkOdd ? 1 : 0);
    m_chunkOdd = false;
}

void AviWriter::AppendPadding(std::size_t payloadSize) {
    // RIFF keeps every chunk on an even offset.
    if (payloadSize % 2 != 0) {
        const std::uint8_t pad = 0;
        Append(&pad, 1);
    }
}

void AviWriter::WriteStandardIndex(StreamState& stream) {
    // A stream with no chunks in this part gets neither a standard index nor a super index entry.
    if (stream.partEntries.empty()) {
        return;
    }
    const std::uint64_t indexPosition = Position();
    const auto count = static_cast<std::uint32_t>(stream.partEntries.size());
    const std::uint32_t size = kStandardIndexHeaderBytes + 8 * count;
    AppendChunkHeader(StandardIndexId(stream.chunkId), size);
    std::vector<std::uint8_t> header;
    header.push_back(2);  // longs per entry
    header.push_back(0);
    header.push_back(0);  // sub-type
    header.push_back(kIndexOfChunks);
    PutWord(header, count);
    PutWord(header, stream.chunkId);
    // The 64-bit base, written as low and high words; the entries' offsets count from it.
    PutWord(header, static_cast<std::uint32_t>(m_movieStart));
    PutWord(header, static_cast<std::uint32_t>(m_movieStart >> 32));
    PutWord(header, 0);
    Append(header.data(), header.size());
    Append(stream.partEntries.data(), stream.partEntries.size() * 8);

    // Super index entry: the index chunk's 64-bit position, its size including the 8-byte header,
    // and this part's ticks.
    PutWord(stream.superEntries, static_cast<std::uint32_t>(indexPosition));
    PutWord(stream.superEntries, static_cast<std::uint32_t>(indexPosition >> 32));
    PutWord(stream.superEntries, 8 + size);
    PutWord(stream.superEntries, Clamped(stream.partTicks));
    // Reset so that the next part's entry counts only its own ticks.
    stream.partTicks = 0;
}

void AviWriter::WriteLegacyIndex() {
    std::size_t count = 0;
    for (const StreamState& stream : m_streams) {
        count += stream.partEntries.size();
    }
    AppendChunkHeader(FourCC("idx1"), static_cast<std::uint32_t>(16 * count));
    // The chunks in the order of the file, from the streams' own indexes:
    // each is in that order already.
    std::vector<std::size_t> next(m_streams.size(), 0);
    std::vector<std::uint8_t> piece;
    piece.reserve(kLegacyIndexPieceBytes);
    // Merges the per-stream lists by picking, at each step, the stream whose next entry has the
    // smallest offset.
    for (std::size_t written = 0; written < count; ++written) {
        std::size_t first = m_streams.size();
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            if (next[i] < m_streams[i].partEntries.size() &&
                (first == m_streams.size() || m_streams[i].partEntries[next[i]][0] <
                                                  m_streams[first].partEntries[next[first]][0])) {
                first = i;
            }
        }
        const auto [payloadOffset, sizeWord] = m_streams[first].partEntries[next[first]++];
        PutWord(piece, m_streams[first].chunkId);
        PutWord(piece, (sizeWord & kNotKeyFrame) != 0 ? 0 : kIndexKeyFrame);
        // idx1 offsets point at the chunk header, not the payload: a first chunk with its payload
        // at 12 is listed at 4.
        PutWord(piece, payloadOffset - 8);
        PutWord(piece, sizeWord & ~kNotKeyFrame);
        // Flushed in 64 KiB pieces instead of building the whole index at once.
        if (piece.size() >= kLegacyIndexPieceBytes) {
            Append(piece.data(), piece.size());
            piece.clear();
        }
    }
    Append(piece.data(), piece.size());
}

// Order matters: the standard indexes go before EndList, so the movie list's size covers them, and
// the trailer goes before the RIFF size is patched, so it counts inside the first part.
void AviWriter::ClosePart() {
    for (StreamState& stream : m_streams) {
        WriteStandardIndex(stream);
    }
    EndList(m_movieList);
    if (m_partNumber == 0) {
        WriteLegacyIndex();
    }
    for (StreamState& stream : m_streams) {
        stream.partEntries = {};
    }
    m_partChunks = 0;
    if (m_partNumber == 0 && m_trailer) {
        m_trailer();
    }
    // Patched last so the size covers the indexes and the trailer.
    PatchWord(m_partStart + 4, static_cast<std::uint32_t>(Position() - m_partStart - 8));
    ++m_partNumber;
}

void AviWriter::Finish() {
    ClosePart();
    PatchWord(m_mainHeaderPosition + 16, m_videoFrames);
    PatchWord(m_mainHeaderPosition + 28, m_largestChunk);
    PatchWord(m_openDmlHeaderPosition, m_videoFrames);
    for (const StreamState& stream : m_streams) {
        // The strh length at offset 32 and the suggested buffer size at offset 36.
        PatchWord(stream.headerPosition + 32, Clamped(stream.ticks));
        PatchWord(stream.headerPosition + 36, stream.largestChunk);
        std::vector<std::uint8_t> superIndex;
        superIndex.push_back(4);  // longs per entry
        superIndex.push_back(0);
        superIndex.push_back(0);  // sub-type
        superIndex.push_back(kIndexOfIndexes);
        // Each entry holds 16 bytes.
        PutWord(superIndex, static_cast<std::uint32_t>(stream.superEntries.size() / 16));
        PutWord(superIndex, stream.chunkId);
        PutWord(superIndex, 0);
        PutWord(superIndex, 0);
        PutWord(superIndex, 0);
        superIndex.insert(superIndex.end(), stream.superEntries.begin(), stream.superEntries.end());
        Patch(stream.superIndexPosition, superIndex);
    }
    // The final partial piece is handed over with its filled length, and the total length goes to
    // the writer's Finish.
    const std::uint64_t size = BytesWritten();
    if (m_filled != 0) {
        StartPiece();
    }
    if (!m_pieceWriter.Finish(static_cast<off_t>(size))) {
        WriteFailed(m_pieceWriter.Error());
    }
    // Written through the page cache, now that the writer is done.
    for (const auto& [position, bytes] : m_patches) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(position + done));
            // An interrupted call is retried; any other error throws.
            if (put < 0 && errno != EINTR) {
                WriteFailed(errno);
            }
            done += put > 0 ? static_cast<std::size_t>(put) : 0;
        }
    }
    m_patches.clear();
}

void AviWriter::Append(const void* bytes, std::size_t size) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (size != 0) {
        const std::size_t piece = std::min(kPieceBytes - m_filled, size);
        // Copies as much as fits in the current piece; a full piece is handed off before the rest
        // is copied.
        std::memcpy(m_pieces[m_current].get() + m_filled, from, piece);
        m_filled += piece;
        from += piece;
        size -= piece;
        if (m_filled == kPieceBytes) {
            StartPiece();
        }
    }
}

void AviWriter::AppendWord(std::uint32_t word) {
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, word);
    Append(bytes.data(), bytes.size());
}

void AviWriter::AppendChunkHeader(std::uint32_t id, std::uint32_t size) {
    AppendWord(id);
    AppendWord(size);
}

void AviWriter::PatchWord(std::uint64_t position, std::uint32_t word) {
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, word);
    Patch(position, bytes);
}

void AviWriter::Patch(std::uint64_t position, const std::vector<std::uint8_t>& bytes) {
    // Bytes at or after m_written have not been handed over yet and are still in the current
    // piece, so they are edited in place.
    if (position >= m_written) {
        std::copy(bytes.begin(), bytes.end(), m_pieces[m_current].get() + (position - m_written));
        return;
    }
    m_patches.emplace_back(position, bytes);
}

void AviWriter::StartPiece() {
    if (!m_pieceWriter.Start(m_pieces[m_current].get(), m_filled, static_cast<off_t>(m_written))) {
        WriteFailed(m_pieceWriter.Error());
    }
    // Start waited for the other piece's write: it is free to fill.
    m_written += m_filled;
    m_filled = 0;
    // Switches to the other piece, which Start has already freed.
    m_current = 1 - m_current;
}

void AviWriter::WriteFailed(int error) const {
    throw JoinError("cannot write " + m_path + ": " + std::strerror(error));
}

}  // namespace tavrel
