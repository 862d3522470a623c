#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace tavrel {

// Thrown by WindowedFile when the system reports a read error.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The positional read through which every WindowedFile reads: the system's
// pread unless a test puts its own in place, to count the reads a scan makes
// or to make them fail. Null puts the system's back.
using PositionalRead = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);
void SetPositionalRead(PositionalRead read);

// A file opened read-only and read through one window of file content.
// Folder scans run off SD cards in USB readers, where every read is a round
// trip: a walk that asks for four bytes at a time is served from the window,
// and the file is read only where the window does not reach.
//
// How much a read fetches follows how a camera's recording is walked: the
// headers at the start, a jump over the movie data onto the index's chunk
// header, a jump over the index onto the telemetry the camera appends at the
// end. A read where a jump lands fetches a small piece, one near the end
// fetches the rest of the file, and only a walk that goes on past the window
// (a long run of unknown words, a large payload) gets whole windows.
class WindowedFile {
public:
    static constexpr std::size_t kWindowSize = 64 * 1024;
    // What a jump lands on is a chunk header, whose payload the walk either
    // jumps over or reads next; a sector holds the header and a small payload.
    static constexpr std::size_t kLandingReadSize = 512;
    // The telemetry of a recording of a few minutes: GPS records and G-sensor
    // samples at the camera's usual rates, with their rate chunks.
    static constexpr std::size_t kTailReadSize = 16 * 1024;
    // The first read at the start of a file, for its headers. A camera's
    // headers take a few hundred bytes before the movie data the walk jumps
    // over, and the system reads ahead four times what the first read of a
    // file asks for: a whole window there would fetch a quarter of a
    // megabyte a file on a card scan, a page fetches sixteen kilobytes. An
    // object that meets headers reaching past it reads whole windows at the
    // start of the files it opens after, so larger headers still take one
    // read.
    static constexpr std::size_t kStartReadSize = 4 * 1024;

    WindowedFile() = default;
    ~WindowedFile();
    WindowedFile(const WindowedFile&) = delete;
    WindowedFile& operator=(const WindowedFile&) = delete;

    bool Open(const std::filesystem::path& path);
    void Close();
    std::uint64_t Length() const { return m_length; }
    // The mode bits of the open file, from the one status call Open makes.
    mode_t Mode() const { return m_mode; }

    // Copies up to `count` bytes at `position` into `out` and returns how many
    // the file holds there: fewer, down to 0, at and past its end. However
    // many bytes a caller asks for, the window stays one window in size.
    std::size_t ReadAt(std::uint64_t position, void* out, std::size_t count);

    // The window's bytes from `position` to its end, read first when the
    // window does not hold min(`count`, kWindowSize) of them; empty at and
    // past the end of the file. Valid until the next read.
    std::span<const std::uint8_t> View(std::uint64_t position, std::size_t count);

private:
    // Reads the window at `position`, at least `wanted` bytes of it.
    void Fill(std::uint64_t position, std::size_t wanted);

    int m_fd = -1;
    std::uint64_t m_length = 0;
    mode_t m_mode = 0;
    std::uint64_t m_windowStart = 0;
    std::vector<std::uint8_t> m_window;
    std::size_t m_startReadSize = kStartReadSize;  // kept from file to file
};

}  // namespace tavrel
