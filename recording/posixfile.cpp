/*
 * Small POSIX helpers for the recording code: writing and reading whole files, dropping a
 * temporary file, and building and testing paths.
 */
#include "posixfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel {

// Short writes continue from where they stopped; an interrupted call is retried, and any other
// error fails.
bool WriteAll(int fd, const char* data, std::size_t size) {
    for (std::size_t written = 0; written < size;) {
        const ssize_t put = ::write(fd, data + written, size - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

void DiscardTemporary(int& fd, std::string& temporary) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

// The folder keeps its closing slash so a name can be appended: "a/b.kml" gives "a/", and "b.kml"
// gives "./".
std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& rest) {
    return folder.empty() || folder.back() == '/' ? folder + rest : folder + "/" + rest;
}

// lstat, so a link counts even when what it points to is missing.
bool PathExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
    // O_NONBLOCK keeps a FIFO from blocking the open; anything but a regular file is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool whole = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    text->clear();
    char buffer[64 * 1024];
    while (whole) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return whole;
}

}  // namespace tavrel
