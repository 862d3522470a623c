#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "avipart.h"
#include "piecewriter.h"

namespace tavrel {

// Writes an AVI file of any length from copied chunks, as OpenDML (AVI 2.0)
// lays it out: the first RIFF part holds the headers, the movie list, the
// legacy idx1 index and whatever the caller adds after it (the telemetry);
// each further gigabyte of movie data goes into an AVIX part; every RIFF
// part ends its movie list with a standard index per stream, and a super
// index per stream in the headers points at them. Players that know only
// the legacy index still play the first part. Raises JoinError when a write
// fails.
class AviWriter {
public:
    // The super index entries reserved per stream: one per RIFF part, so a
    // file may hold this many gigabytes of movie data.
    static constexpr std::uint32_t kSuperIndexEntries = 256;

    // What one RIFF part holds at most.
    struct PartLimits {
        // Movie data, a gigabyte in files meant to play: small enough that
        // every offset and size inside a part fits in 32 bits with room to
        // spare, as OpenDML asks.
        std::uint64_t movieBytes = std::uint64_t{1} << 30;
        // Chunks, whose index entries are kept until the part closes: eight
        // bytes each.
        std::uint32_t chunks = std::uint32_t{1} << 20;
    };

    AviWriter(int fd, std::string path, PartLimits partLimits);

    // Writes the headers of the first part's streams; `dateText` (the IDIT
    // payload) is left out when empty. Counts and lengths are set by Finish.
    void Begin(const std::vector<std::uint8_t>& mainHeader,
               const std::vector<AviStreamFormat>& streams,
               const std::vector<std::uint8_t>& dateText);
    // Runs when the first RIFF part is closed, right after its legacy index:
    // the place where top-level chunks of the first part go.
    void SetFirstPartTrailer(std::function<void()> trailer) { m_trailer = std::move(trailer); }

    // A stream chunk: its header here, its payload through AppendPayload.
    void BeginChunk(const AviChunk& chunk);
    // A top-level chunk of the first part (only from the trailer).
    void BeginTopLevelChunk(std::uint32_t id, std::uint32_t size);
    void AppendPayload(const std::uint8_t* bytes, std::size_t size);
    void EndChunk();

    // Closes the last part, sets every count, size and index in the headers
    // and writes out what is buffered.
    void Finish();

    std::uint64_t BytesWritten() const { return m_written + m_filled; }
    std::uint32_t VideoFrames() const { return m_videoFrames; }

private:
    struct StreamState {
        std::uint32_t chunkId = 0;
        std::uint32_t sampleSize = 0;
        bool video = false;
        std::uint64_t headerPosition = 0;      // of the strh payload
        std::uint64_t superIndexPosition = 0;  // of the indx payload
        std::uint32_t largestChunk = 0;
        std::uint64_t ticks = 0;  // frames, or audio samples
        // This part's standard index: offset from the part's base, size
        // with bit 31 set for a frame that is not a key frame.
        std::vector<std::array<std::uint32_t, 2>> partEntries;
        std::uint64_t partTicks = 0;
        std::vector<std::uint8_t> superEntries;
    };

    // A list whose size EndList sets; the position of its header.
    std::uint64_t BeginList(std::uint32_t type);
    void EndList(std::uint64_t start);
    void BeginMovieList();
    void OpenPart();
    void ClosePart();
    void WriteStandardIndex(StreamState& stream);
    void WriteLegacyIndex();
    void Append(const void* bytes, std::size_t size);
    void AppendWord(std::uint32_t word);
    void AppendPadding(std::size_t payloadSize);
    void AppendChunkHeader(std::uint32_t id, std::uint32_t size);
    void PatchWord(std::uint64_t position, std::uint32_t word);
    void Patch(std::uint64_t position, const std::vector<std::uint8_t>& bytes);
    void StartPiece();
    [[noreturn]] void WriteFailed(int error) const;
    std::uint64_t Position() const { return BytesWritten(); }

    int m_fd;
    std::string m_path;
    PartLimits m_partLimits;
    std::uint32_t m_partChunks = 0;
    // One piece is filled while the other is written; the pieces outlive
    // the writer, which may still be writing one.
    Piece m_pieces[2];
    int m_current = 0;
    std::size_t m_filled = 0;
    PieceWriter m_pieceWriter;
    std::uint64_t m_written = 0;  // handed to the writer, a whole number of pieces
    // Changes to bytes already handed to the writer, made once it is done.
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> m_patches;
    std::function<void()> m_trailer;

    std::vector<StreamState> m_streams;
    std::uint64_t m_mainHeaderPosition = 0;
    std::uint64_t m_openDmlHeaderPosition = 0;
    std::uint32_t m_videoFrames = 0;
    std::uint32_t m_largestChunk = 0;

    int m_partNumber = 0;
    std::uint64_t m_partStart = 0;   // of the RIFF header
    std::uint64_t m_movieList = 0;   // of the movie list's header
    std::uint64_t m_movieStart = 0;  // of its type, where index offsets count from
    bool m_chunkOdd = false;
};

}  // namespace tavrel
