#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "recordinginfo.h"

namespace tavrel {

// Raised while joining or cutting recordings; the message names what went
// wrong for the user.
class JoinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One stream of an AVI file as its headers describe it.
struct AviStreamFormat {
    std::vector<std::uint8_t> header;  // the strh payload, at least 56 bytes
    std::vector<std::uint8_t> format;  // the strf payload

    std::uint32_t Type() const;  // "vids", "auds", ...
    std::uint32_t Handler() const;
    std::uint32_t Scale() const;
    std::uint32_t Rate() const;
    std::uint32_t Length() const;
    std::uint32_t SampleSize() const;
    // The stream's average bytes a second for audio (from its wave format);
    // 0 when the format does not say.
    std::uint32_t AudioBytesPerSecond() const;
};

// A chunk of stream data inside a movie list.
struct AviChunk {
    std::uint32_t id = 0;  // "00dc", "01wb", ...
    int stream = 0;        // from the two digits of the identifier
    std::uint32_t size = 0;
    bool keyFrame = true;
};

// One recording to be joined: its headers, the key frame marks of its index,
// and its movie data read front to back, chunk by chunk. Only camera
// recordings are taken, one RIFF part each; a file that is not one, or is
// damaged, raises a JoinError naming it.
class AviPart {
public:
    explicit AviPart(std::string path);
    ~AviPart();
    AviPart(const AviPart&) = delete;
    AviPart& operator=(const AviPart&) = delete;

    const std::string& Path() const { return m_path; }
    const RecordingInfo& Info() const { return m_info; }
    const std::vector<std::uint8_t>& MainHeader() const { return m_mainHeader; }
    const std::vector<AviStreamFormat>& Streams() const { return m_streams; }
    // The IDIT payload; empty when the file has none.
    const std::vector<std::uint8_t>& DateText() const { return m_dateText; }
    // The index of the video stream; -1 when there is none.
    int VideoStream() const { return m_videoStream; }
    std::uint32_t VideoFrames() const;
    std::uint64_t MovieBytes() const { return m_movieEnd - m_movieStart; }
    // Whether video frame `frame` is a key frame, as the file's index says
    // (every frame counts as one where the index does not say).
    bool IsKeyFrame(std::uint32_t frame) const;

    // The next chunk of stream data and, through PayloadPiece, its bytes;
    // false after the last one.
    bool NextChunk(AviChunk& chunk);
    // Up to `wanted` bytes of the current chunk's payload, at least one while
    // any is left; the pointer stays valid until the next call.
    const std::uint8_t* PayloadPiece(std::size_t wanted, std::size_t& got);
    // Leaves the rest of the current chunk's payload unread.
    void SkipPayload();

    // Hands `size` bytes at `offset` of the file to `sink` in pieces.
    void CopyBytes(std::uint64_t offset, std::uint64_t size,
                   const std::function<void(const std::uint8_t*, std::size_t)>& sink);

private:
    class Reader;

    void ReadHeaders();
    void ReadHeaderList(std::uint64_t from, std::uint64_t to);
    void ReadKeyFrames(std::uint64_t indexOffset, std::uint32_t indexSize);
    [[noreturn]] void Damaged(const std::string& what) const;

    std::string m_path;
    RecordingInfo m_info;
    std::unique_ptr<Reader> m_reader;
    std::vector<std::uint8_t> m_mainHeader;
    std::vector<AviStreamFormat> m_streams;
    std::vector<std::uint8_t> m_dateText;
    int m_videoStream = -1;
    std::vector<bool> m_videoKeyFrames;
    std::uint64_t m_movieStart = 0;  // the first chunk, after the list type
    std::uint64_t m_movieEnd = 0;
    std::uint64_t m_position = 0;     // of the next chunk header
    std::uint64_t m_payloadLeft = 0;  // of the current chunk
    std::uint64_t m_nextChunk = 0;    // after the current chunk's payload
    bool m_afterOddChunk = false;
    std::uint32_t m_videoChunksSeen = 0;
};

}  // namespace tavrel
