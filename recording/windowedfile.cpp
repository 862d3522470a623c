/*
 * Reads a regular file through one cached window of its bytes, which Fill refills with positional
 * reads sized by where the read lands. View hands out the window from a position and refills it
 * only when the requested bytes are not all inside it. ReadAt loops over View to copy ranges that
 * cross window boundaries. m_startReadSize outlives Close, so what one file teaches about header
 * length carries over to the next file opened. Every read goes through g_positionalRead, which
 * SetPositionalRead replaces for all objects.
 */
#include "windowedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrel {

namespace {

PositionalRead g_positionalRead = ::pread;

}  // namespace

void SetPositionalRead(PositionalRead read) {
    g_positionalRead = read != nullptr ? read : ::pread;
}

WindowedFile::~WindowedFile() {
    Close();
}

// Any file already open is closed first. A path that opens but is not a regular file, such as a
// directory or device, is closed again and gives false.
bool WindowedFile::Open(const std::filesystem::path& path) {
    Close();
    // Non-blocking so that a FIFO handed in by name cannot stall the open.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        Close();
        return false;
    }
    // The length is fixed at open; if the file later shrinks, reads come back short rather than
    // failing.
    m_length = static_cast<std::uint64_t>(status.st_size);
    m_mode = status.st_mode;
    return true;
}

void WindowedFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_length = 0;
    m_mode = 0;
    m_windowStart = 0;
    m_window.clear();
}

// Each View gives at most one window, so the loop copies piece by piece. For example, 100000 bytes
// from 0 of a larger file take one 65536-byte fill, then a second fill for the rest.
std::size_t WindowedFile::ReadAt(std::uint64_t position, void* out, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t copied = 0;
    while (copied < count) {
        const std::span<const std::uint8_t> view = View(position + copied, count - copied);
        if (view.empty()) {
            break;
        }
        const std::size_t piece = std::min(view.size(), count - copied);
        std::memcpy(bytes + copied, view.data(), piece);
        copied += piece;
    }
    return copied;
}

std::span<const std::uint8_t> WindowedFile::View(std::uint64_t position, std::size_t count) {
    if (position >= m_length || count == 0) {
        return {};
    }
    // The wanted count is capped at one window and at the bytes left in the file: 10 bytes asked
    // at length − 4 want 4.
    const std::uint64_t wanted =
        std::min<std::uint64_t>(std::min<std::size_t>(count, kWindowSize), m_length - position);
    const bool inWindow =
        position >= m_windowStart && position + wanted <= m_windowStart + m_window.size();
    if (!inWindow) {
        Fill(position, static_cast<std::size_t>(wanted));
    }
    // After a fill, m_windowStart equals position, so skipped is 0. It reaches the window size
    // only when the fill read nothing.
    const std::uint64_t skipped = position - m_windowStart;
    if (skipped >= m_window.size()) {
        return {};  // the file shrank since it was opened
    }
    // The span can run past `count`, up to the window's end, so callers take only what they asked
    // for.
    return std::span<const std::uint8_t>(m_window).subspan(static_cast<std::size_t>(skipped));
}

void WindowedFile::Fill(std::uint64_t position, std::size_t wanted) {
    const bool continuesWindow = !m_window.empty() && position == m_windowStart + m_window.size();
    std::size_t size = kWindowSize;
    // At the start of the file, the read takes at least m_startReadSize, and more when the caller
    // wants more.
    if (position == 0) {
        size = std::max(m_startReadSize, wanted);
    } else if (m_windowStart == 0 && m_window.size() == m_startReadSize && position < kWindowSize) {
        m_startReadSize = kWindowSize;  // headers longer than the start read
    } else if (m_length - position <= kTailReadSize) {
        size = kTailReadSize;  // the rest of the file
    } else if (!continuesWindow) {
        size = std::max(kLandingReadSize, wanted);
    }
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, m_length - position));
    m_window.resize(length);
    m_windowStart = position;
    std::size_t filled = 0;
    // pread can return fewer bytes than asked, so the loop reads until the window is full. EINTR
    // retries; any other error empties the window and throws.
    while (filled < length) {
        const ssize_t got = g_positionalRead(m_fd, m_window.data() + filled, length - filled,
                                             static_cast<off_t>(position + filled));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_window.clear();
            throw FileReadError(std::strerror(errno));
        }
        if (got == 0) {
            break;  // the file shrank since it was opened
        }
        filled += static_cast<std::size_t>(got);
    }
    // The window shrinks to what was actually read, so View sees the shortened end.
    m_window.resize(filled);
}

}  // namespace tavrel
