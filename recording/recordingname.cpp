#include "recordingname.h"

#include <sys/stat.h>

#include <cstddef>

namespace tavrel {

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Length in UTF-16 code units, the characters the camera's 8.3 rule counts.
std::size_t Utf16Length(const std::string& text) {
    std::size_t length = 0;
    for (const unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            length += c >= 0xF0 ? 2 : 1;  // four-byte sequences need a surrogate pair
        }
    }
    return length;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool IsReadOnlyFile(const std::string& path) {
    struct stat status {};
    // Attributes that cannot be read count as read-only, so such a file is
    // never treated as free to delete. A link is judged by itself, never by
    // its target: deleting it removes the link, not the file it points to.
    return ::lstat(path.c_str(), &status) != 0 ||
           (!S_ISLNK(status.st_mode) && IsReadOnlyMode(status.st_mode));
}

bool FollowsRecordingNameRules(const std::string& name) {
    bool accepted = true;
    for (std::size_t i = 0; i < 4 && i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!IsAsciiAlnum(c) && c != '_' && c != '-') {
            accepted = false;
        }
    }
    // Only ASCII bytes can pass the tests below, so byte positions are
    // character positions here.
    if (Utf16Length(name) < 8) {
        accepted = false;
    } else {
        for (std::size_t i = 4; i < 8; ++i) {
            if (!IsAsciiDigit(static_cast<unsigned char>(name[i]))) {
                accepted = false;
            }
        }
    }
    if (Utf16Length(name) != 12 && EndsWith(name, ".AVI")) {
        accepted = false;
    }
    return accepted;
}

std::uint32_t LockFlagsOf(const std::string& name, bool readOnly) {
    if (!readOnly) {
        return 0;
    }
    return name.compare(0, 4, "EVGS") == 0 ? LOCK_EVENT : LOCK_OTHER;
}

RecordingNameCheck IsRecordingName(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return {FollowsRecordingNameRules(name), LockFlagsOf(name, IsReadOnlyFile(path))};
}

}  // namespace tavrel
