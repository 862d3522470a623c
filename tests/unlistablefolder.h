#pragma once

#include <dirent.h>

#include <cerrno>
#include <string>
#include <utility>

#include "folderwalk.h"

namespace tavrel::test {

// While one lives, folder walks cannot list the folders whose path ends with
// the suffix (none while it is empty), as when they lack permission: root
// lists every folder whatever its mode, so a test run as root cannot make
// one unreadable by permissions.
class ScopedUnlistableFolder {
public:
    explicit ScopedUnlistableFolder(std::string suffix = {}) {
        s_suffix = std::move(suffix);
        SetListingOpen(&OpenListing);
    }
    ~ScopedUnlistableFolder() { SetListingOpen(nullptr); }
    ScopedUnlistableFolder(const ScopedUnlistableFolder&) = delete;
    ScopedUnlistableFolder& operator=(const ScopedUnlistableFolder&) = delete;

    void SetSuffix(std::string suffix) { s_suffix = std::move(suffix); }

private:
    static DIR* OpenListing(const char* path) {
        const std::string text = path;
        if (!s_suffix.empty() && text.size() >= s_suffix.size() &&
            text.compare(text.size() - s_suffix.size(), s_suffix.size(), s_suffix) == 0) {
            errno = EACCES;
            return nullptr;
        }
        return ::opendir(path);
    }

    static inline std::string s_suffix;
};

}  // namespace tavrel::test
