/*
 * Reads one AVI recording for joining. The constructor checks it, opens it and walks its RIFF
 * chunks once to collect the main header, each stream's header and format, the first IDIT date,
 * the movie list's bounds and the video key frame marks of its idx1 index. Callers then step
 * through the movie data with NextChunk, taking each payload with PayloadPiece or leaving it with
 * SkipPayload; m_position, m_payloadLeft and m_nextChunk carry that walk between calls. All reads
 * share one Reader buffer, so a returned pointer lasts only until the next read, CopyBytes
 * included.
 */
#include "avipart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "avirecordingreader.h"
#include "byteorder.h"
#include "pendingfile.h"

namespace tavrel {

namespace {

// Movie data is read in pieces this large; headers and indexes, which lie
// between the large movie lists, in small ones.
constexpr std::size_t kReadBytes = 4 << 20;
// The header and index chunks are small, so short reads keep a single chunk lookup cheap.
constexpr std::size_t kHeaderReadBytes = 64 << 10;
// An avih payload shorter than this cannot hold the main header, and ReadHeaders rejects it.
constexpr std::size_t kMainHeaderBytes = 56;
constexpr std::size_t kMinStreamHeaderBytes = 56;
// The key frame bit in an idx1 entry's flags word.
constexpr std::uint32_t kIndexKeyFrame = 0x10;

// The identifier is read little-endian, so its first two characters are the low two bytes, for
// example '0' and '0' in "00dc".
bool IsStreamChunk(std::uint32_t id) {
    const auto digit = [](std::uint32_t c) { return c >= '0' && c <= '9'; };
    return digit(id & 0xff) && digit((id >> 8) & 0xff);
}

// "01wb" gives 0 * 10 + 1 = stream 1.
int StreamOf(std::uint32_t id) {
    return static_cast<int>((id & 0xff) - '0') * 10 + static_cast<int>(((id >> 8) & 0xff) - '0');
}

// Whether four bytes can be a chunk identifier: letters, digits, spaces.
bool LooksLikeIdentifier(std::uint32_t word) {
    // Used to decide whether an odd-sized chunk was followed by a pad byte. If the next four bytes
    // already form an identifier, no pad was written.
    for (int shift = 0; shift < 32; shift += 8) {
        const int c = static_cast<int>((word >> shift) & 0xff);
        if (std::isalnum(c) == 0 && c != ' ') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Fixed offsets into the strh payload. ReadHeaderList rejects any stream whose header is shorter
// than 56 bytes, so every read here fits.
std::uint32_t AviStreamFormat::Type() const {
    return ReadLe32(header.data());
}
std::uint32_t AviStreamFormat::Handler() const {
    return ReadLe32(header.data() + 4);
}
std::uint32_t AviStreamFormat::Scale() const {
    return ReadLe32(header.data() + 20);
}
std::uint32_t AviStreamFormat::Rate() const {
    return ReadLe32(header.data() + 24);
}
std::uint32_t AviStreamFormat::Length() const {
    return ReadLe32(header.data() + 32);
}
std::uint32_t AviStreamFormat::SampleSize() const {
    return ReadLe32(header.data() + 44);
}
std::uint32_t AviStreamFormat::AudioBytesPerSecond() const {
    // Reads the average bytes per second at offset 8 of the wave format. The check needs 12 bytes.
    return format.size() >= 12 ? ReadLe32(format.data() + 8) : 0;
}

// Reads the file through one large buffer: the movie data is read front to
// back once, in pieces of megabytes, whatever the size of its chunks.
class AviPart::Reader {
public:
    Reader(int fd, const std::string& path) : m_fd(fd), m_path(path) {}

    // The bytes at `position`, as many of `count` (at most kReadBytes) as the
    // file holds there, in `got`; a read fetches at least `readAhead` bytes.
    const std::uint8_t* At(std::uint64_t position, std::size_t count, std::size_t& got,
                           std::size_t readAhead = kHeaderReadBytes) {
        // Refills only when the asked range is not wholly buffered. The refill starts at
        // `position` and reads at least `readAhead` bytes, capped at kReadBytes.
        if (position < m_start || position + count > m_start + m_filled) {
            Fill(position, std::max(count, readAhead));
        }
        // Counts what the buffer holds from `position` on. At or past the end of the file this is
        // 0. For a 100-byte file, At(98, 4) refills from 98, reads 2 bytes and gives got = 2.
        got = static_cast<std::size_t>(std::min<std::uint64_t>(
            count, m_start + m_filled - std::min(position, m_start + m_filled)));
        return m_buffer.data() + (position - m_start);
    }

    std::uint32_t WordAt(std::uint64_t position, std::size_t readAhead = kHeaderReadBytes) {
        std::size_t got = 0;
        const std::uint8_t* bytes = At(position, 4, got, readAhead);
        // A word cut off by the end of the file reads as 0, so a truncated chunk header shows up
        // as identifier 0 and size 0.
        return got == 4 ? ReadLe32(bytes) : 0;
    }

private:
    // Replaces the buffer's contents, so pointers from earlier calls to At no longer hold. The
    // loop retries reads interrupted by a signal, stops at the end of the file, and turns any
    // other read error into a JoinError.
    void Fill(std::uint64_t position, std::size_t size) {
        m_buffer.resize(std::min(size, kReadBytes));
        m_start = position;
        m_filled = 0;
        while (m_filled < m_buffer.size()) {
            const ssize_t got =
                ::pread(m_fd.Get(), m_buffer.data() + m_filled, m_buffer.size() - m_filled,
                        static_cast<off_t>(m_start + m_filled));
            if (got == 0) {
                break;
            }
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw JoinError("cannot read " + m_path + ": " + std::strerror(errno));
            }
            m_filled += static_cast<std::size_t>(got);
        }
    }

    FileDescriptor m_fd;
    std::string m_path;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_start = 0;
    std::size_t m_filled = 0;
};

AviPart::AviPart(std::string path) : m_path(std::move(path)) {
    // The recording is checked as a whole before its chunks are walked here.
    if (AviRecordingReader().ReadRecording(m_path, &m_info) != 0) {
        throw JoinError("not a usable recording (damaged or cut off): " + m_path);
    }
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO
    // before the regular-file check below can reject it.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // Until the Reader exists, the descriptor has to be closed by hand on this path.
        if (fd >= 0) {
            ::close(fd);
        }
        throw JoinError("cannot read " + m_path);
    }
    m_reader = std::make_unique<Reader>(fd, m_path);
    // The file's real size bounds the RIFF size and the movie list, so a cut-off file is read only
    // as far as it goes.
    m_info.fileSize = static_cast<std::uint64_t>(status.st_size);
    ReadHeaders();
}

AviPart::~AviPart() = default;

void AviPart::Damaged(const std::string& what) const {
    throw JoinError("damaged recording " + m_path + ": " + what);
}

void AviPart::ReadHeaders() {
    // The RIFF size counts bytes after its 8-byte header. Scanning starts at 12, past "RIFF", the
    // size and the form type.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(8 + m_reader->WordAt(4), m_info.fileSize);
    std::uint64_t indexOffset = 0;
    std::uint32_t indexSize = 0;
    std::uint64_t position = 12;
    while (position + 8 <= riffEnd) {
        const std::uint32_t id = m_reader->WordAt(position);
        const std::uint32_t size = m_reader->WordAt(position + 4);
        const std::uint64_t end = position + 8 + size;
        if (id == FourCC("LIST")) {
            const std::uint32_t type = m_reader->WordAt(position + 8);
            if (type == FourCC("hdrl")) {
                ReadHeaderList(position + 12, std::min(end, riffEnd));
            } else if (type == FourCC("movi")) {
                m_movieStart = position + 12;
                // The movie list's end is checked against the file size only after the loop, at
                // the Damaged check.
                m_movieEnd = end;
            }
        } else if (id == FourCC("idx1")) {
            indexOffset = position + 8;
            // The index is read after the loop, once the video stream is known, whatever order the
            // chunks come in.
            indexSize = size;
        } else if (id == FourCC("IDIT") && m_dateText.empty()) {
            std::size_t got = 0;
            const std::uint8_t* bytes =
                m_reader->At(position + 8, std::min<std::uint32_t>(size, 64), got);
            // Only the first IDIT is kept, at most 64 bytes of it.
            m_dateText.assign(bytes, bytes + got);
        }
        position = end;
        // An odd-sized chunk may or may not be padded. The pad byte is skipped only when the next
        // four bytes cannot be an identifier.
        if (size % 2 != 0 && !LooksLikeIdentifier(m_reader->WordAt(position))) {
            ++position;
        }
    }
    // A second RIFF part right after the first means a multi-part file, which is not joined.
    if (m_reader->WordAt(riffEnd) == FourCC("RIFF")) {
        throw JoinError("already a joined file of several RIFF parts: " + m_path);
    }
    // Joining needs a full main header, a video stream and a movie list that lies within the file.
    if (m_mainHeader.size() < kMainHeaderBytes || m_videoStream < 0 || m_movieStart == 0 ||
        m_movieEnd > m_info.fileSize) {
        Damaged("its headers or movie list are missing");
    }
    if (indexSize != 0) {
        ReadKeyFrames(indexOffset, indexSize);
    }
    m_position = m_movieStart;
}

// Walks the chunks in [from, to) and calls itself for each strl list. Each strl list adds one
// stream, and strh and strf fill the latest stream. At most 4096 bytes of any payload are kept.
void AviPart::ReadHeaderList(std::uint64_t from, std::uint64_t to) {
    std::uint64_t position = from;
    while (position + 8 <= to) {
        const std::uint32_t id = m_reader->WordAt(position);
        const std::uint32_t size = m_reader->WordAt(position + 4);
        const std::uint64_t end = position + 8 + size;
        std::size_t got = 0;
        const std::uint8_t* bytes =
            m_reader->At(position + 8, std::min<std::uint32_t>(size, 4096), got);
        if (id == FourCC("avih")) {
            m_mainHeader.assign(bytes, bytes + got);
        } else if (id == FourCC("LIST") && got >= 4 && ReadLe32(bytes) == FourCC("strl")) {
            // The stream's header and format follow the list type.
            m_streams.emplace_back();
            ReadHeaderList(position + 12, std::min(end, to));
            // The size check happens here so that the accessors of AviStreamFormat can read fixed
            // offsets.
            if (m_streams.back().header.size() < kMinStreamHeaderBytes) {
                Damaged("a stream header is missing");
            }
            // The first "vids" stream becomes the video stream, and any later one is read as
            // ordinary stream data.
            if (m_streams.back().Type() == FourCC("vids") && m_videoStream < 0) {
                m_videoStream = static_cast<int>(m_streams.size()) - 1;
            }
        } else if (id == FourCC("strh") && !m_streams.empty()) {
            m_streams.back().header.assign(bytes, bytes + got);
        } else if (id == FourCC("strf") && !m_streams.empty()) {
            m_streams.back().format.assign(bytes, bytes + got);
        } else if (id == FourCC("IDIT") && m_dateText.empty()) {
            m_dateText.assign(bytes, bytes + std::min<std::size_t>(got, 64));
        }
        position = end;
        if (size % 2 != 0 && !LooksLikeIdentifier(m_reader->WordAt(position))) {
            ++position;
        }
    }
}

void AviPart::ReadKeyFrames(std::uint64_t indexOffset, std::uint32_t indexSize) {
    // Entries follow the chunks of the movie list in order; only the video
    // stream's marks are kept.
    const std::uint64_t end = std::min<std::uint64_t>(indexOffset + indexSize, m_info.fileSize);
    // Each idx1 entry is 16 bytes, starting with the chunk identifier and the flags. The i-th kept
    // mark belongs to the i-th video chunk, which NextChunk counts in m_videoChunksSeen.
    for (std::uint64_t entry = indexOffset; entry + 16 <= end; entry += 16) {
        std::size_t got = 0;
        const std::uint8_t* bytes = m_reader->At(entry, 16, got);
        if (got < 16) {
            break;
        }
        const std::uint32_t id = ReadLe32(bytes);
        if (IsStreamChunk(id) && StreamOf(id) == m_videoStream) {
            m_videoKeyFrames.push_back((ReadLe32(bytes + 4) & kIndexKeyFrame) != 0);
        }
    }
}

std::uint32_t AviPart::VideoFrames() const {
    // The constructor has already made sure a video stream exists, so the index is valid.
    return m_streams[static_cast<std::size_t>(m_videoStream)].Length();
}

bool AviPart::IsKeyFrame(std::uint32_t frame) const {
    // Frames past the index's last video entry, or every frame when there is no index, count as
    // key frames.
    return frame >= m_videoKeyFrames.size() || m_videoKeyFrames[frame];
}

bool AviPart::NextChunk(AviChunk& chunk) {
    // Moves past any payload the caller left unread, so the walk always starts at a chunk header.
    SkipPayload();
    while (true) {
        // The camera writes chunks back to back, other writers pad an odd
        // chunk to an even size; looked at only once the payload is read.
        if (m_afterOddChunk && m_position < m_movieEnd &&
            !LooksLikeIdentifier(m_reader->WordAt(m_position, kReadBytes))) {
            // The read-ahead is kReadBytes, so walking the movie list fetches large pieces rather
            // than one header at a time.
            ++m_position;
        }
        m_afterOddChunk = false;
        if (m_position + 8 > m_movieEnd) {
            return false;
        }
        const std::uint32_t id = m_reader->WordAt(m_position, kReadBytes);
        const std::uint32_t size = m_reader->WordAt(m_position + 4, kReadBytes);
        if (id == FourCC("LIST")) {
            // A "rec " list groups chunks; they are taken as they come.
            m_position += 12;
            continue;
        }
        const std::uint64_t payload = m_position + 8;
        if (payload + size > m_movieEnd) {
            Damaged("a chunk reaches past the end of its movie list");
        }
        m_nextChunk = payload + size;
        // This is also set for chunks skipped below, so their pad byte is handled at the top of
        // the loop.
        m_afterOddChunk = size % 2 != 0;
        // Chunks that are not stream data, or that name a stream the headers do not declare, are
        // stepped over.
        if (!IsStreamChunk(id) || StreamOf(id) >= static_cast<int>(m_streams.size())) {
            m_position = m_nextChunk;
            continue;
        }
        chunk.id = id;
        chunk.stream = StreamOf(id);
        chunk.size = size;
        // Only video chunks advance the count that IsKeyFrame looks up; chunks of other streams
        // are always marked as key frames.
        chunk.keyFrame = chunk.stream != m_videoStream || IsKeyFrame(m_videoChunksSeen++);
        // The position now points into the payload, for PayloadPiece to read.
        m_position = payload;
        m_payloadLeft = size;
        return true;
    }
}

const std::uint8_t* AviPart::PayloadPiece(std::size_t wanted, std::size_t& got) {
    // The piece is capped by the wish, by what is left of the chunk and by the buffer. A wish of 0
    // returns nothing and raises no error.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>({wanted, m_payloadLeft, kReadBytes}));
    const std::uint8_t* bytes = m_reader->At(m_position, count, got, kReadBytes);
    // The chunk was within the movie list, so reading no bytes means the file ended partway
    // through it.
    if (got == 0 && count != 0) {
        Damaged("it ends inside a chunk");
    }
    m_position += got;
    m_payloadLeft -= got;
    return bytes;
}

void AviPart::SkipPayload() {
    // Never moves back: before the first chunk, m_nextChunk is 0 and the position stays at the
    // movie start.
    m_position = std::max(m_position, m_nextChunk);
    m_payloadLeft = 0;
}

// Reads through the same buffer as the chunk walk but leaves m_position alone. The walk can go on
// afterwards, though pointers from PayloadPiece no longer hold.
void AviPart::CopyBytes(std::uint64_t offset, std::uint64_t size,
                        const std::function<void(const std::uint8_t*, std::size_t)>& sink) {
    while (size != 0) {
        std::size_t got = 0;
        const std::uint8_t* bytes = m_reader->At(
            offset, static_cast<std::size_t>(std::min<std::uint64_t>(size, kReadBytes)), got,
            kReadBytes);
        // A range that reaches past the end of the file raises an error instead of ending the loop
        // early.
        if (got == 0) {
            Damaged("its telemetry is cut off");
        }
        sink(bytes, got);
        offset += got;
        size -= got;
    }
}

}  // namespace tavrel
