#include "pendingfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "posixfile.h"

namespace tavrel {

namespace {

// Hidden, so that a folder listing never shows a package still under way.
constexpr char kPrefix[] = ".tavrel-package-";

std::string WithoutClosingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

void RemoveStaleFolders(const std::string& parent) {
    DIR* listing = ::opendir(parent.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, kPrefix, sizeof kPrefix - 1) != 0) {
            continue;
        }
        const std::string path = JoinPath(parent, entry->d_name);
        FileDescriptor stale(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A folder still being written holds its lock.
        if (stale.Get() >= 0 && ::flock(stale.Get(), LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    ::closedir(listing);
}

// rename(2) would put a folder in place of an empty one standing there.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // File systems that cannot promise it: look first.
    if (errno == EINVAL && !PathExists(to)) {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

}  // namespace

PendingFolder::~PendingFolder() {
    Discard();
}

bool PendingFolder::Open(const std::string& destination) {
    Discard();
    m_destination = WithoutClosingSlashes(destination);
    const std::string parent = FolderOf(m_destination);
    RemoveStaleFolders(parent);
    // mkdir rather than mkdtemp, so that the package gets the mode the
    // user's umask gives a new folder, not 0700.
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const std::string path = parent + kPrefix + std::to_string(random());
        if (::mkdir(path.c_str(), 0777) == 0) {
            m_path = path;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (m_path.empty()) {
        return false;
    }
    m_lock.Reset(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_lock.Get() < 0 || ::flock(m_lock.Get(), LOCK_EX) != 0) {
        Discard();
        return false;
    }
    return true;
}

bool PendingFolder::Commit(const std::vector<std::string>& subfolders) {
    bool synced = !m_path.empty();
    for (const std::string& subfolder : subfolders) {
        synced = synced && SyncFolder(JoinPath(m_path, subfolder));
    }
    if (!synced || ::fsync(m_lock.Get()) != 0 || !RenameWithoutReplacing(m_path, m_destination)) {
        Discard();
        return false;
    }
    m_path.clear();
    m_lock.Reset(-1);
    return SyncFolder(FolderOf(m_destination));
}

void PendingFolder::Discard() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        m_path.clear();
    }
    m_lock.Reset(-1);
}

}  // namespace tavrel
