// Preloaded into a program under test, to fail system calls as a failing
// card or disk does:
// - every open of the file whose path ends with $TAVREL_FAIL_REOPEN fails
//   with EIO after the first, as when the card goes away between the scan
//   and the reading of a recording;
// - fsync and fdatasync fail with EIO for descriptors whose path holds
//   $TAVREL_FAIL_FSYNC, of regular files or, with $TAVREL_FAIL_FSYNC_OF set
//   to "folder", of folders;
// - the listing of a folder whose path ends with $TAVREL_FAIL_LISTING breaks
//   off with EIO after its first three entries.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int g_opensOfTheFile = 0;

bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool FailsThisOpen(const char* path) {
    const char* suffix = std::getenv("TAVREL_FAIL_REOPEN");
    if (suffix == nullptr || path == nullptr || !EndsWith(path, suffix)) {
        return false;
    }
    return ++g_opensOfTheFile > 1;
}

// The path the descriptor was opened with, as the kernel tells it.
std::string PathOf(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool FailsThisFlush(int fd) {
    const char* part = std::getenv("TAVREL_FAIL_FSYNC");
    const char* kind = std::getenv("TAVREL_FAIL_FSYNC_OF");
    struct stat status {};
    if (part == nullptr || ::fstat(fd, &status) != 0 ||
        PathOf(fd).find(part) == std::string::npos) {
        return false;
    }
    const bool folders = kind != nullptr && std::strcmp(kind, "folder") == 0;
    return folders ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
}

template <class Function>
Function Real(const char* symbol) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

template <class Entry>
Entry* ReadEntry(const char* symbol, DIR* listing) {
    // Entries handed out so far by each listing that is to break off.
    static std::map<DIR*, int> s_entries;
    const char* suffix = std::getenv("TAVREL_FAIL_LISTING");
    if (suffix != nullptr && EndsWith(PathOf(::dirfd(listing)), suffix)) {
        int& entries = s_entries[listing];
        if (entries >= 3) {
            errno = EIO;
            return nullptr;
        }
        Entry* entry = Real<Entry* (*)(DIR*)>(symbol)(listing);
        entries += entry != nullptr ? 1 : 0;
        return entry;
    }
    return Real<Entry* (*)(DIR*)>(symbol)(listing);
}

int Forward(const char* symbol, const char* path, int flags, va_list arguments) {
    // The mode follows only when the open may create the file.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
    if (FailsThisOpen(path)) {
        errno = EIO;
        return -1;
    }
    return Real<OpenFunction>(symbol)(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = Forward("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = Forward("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int fsync(int fd) {
    if (FailsThisFlush(fd)) {
        errno = EIO;
        return -1;
    }
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
    if (FailsThisFlush(fd)) {
        errno = EIO;
        return -1;
    }
    return Real<int (*)(int)>("fdatasync")(fd);
}

extern "C" dirent* readdir(DIR* listing) {
    return ReadEntry<dirent>("readdir", listing);
}

extern "C" dirent64* readdir64(DIR* listing) {
    return ReadEntry<dirent64>("readdir64", listing);
}
