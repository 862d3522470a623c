/*
 * Walks a folder tree depth first without recursion, keeping one open listing for each level on a
 * fixed stack of kMaxWalkDepth levels. Each entry's kind comes from the listing's d_type where the
 * file system gives it, else from fstatat; a link counts only when it leads to a regular file.
 * Every listing starts through the opendir hook that SetListingOpen sets, which all walks share. A
 * folder that cannot be opened, or whose reading fails, is recorded, and the walk carries on with
 * its parent.
 */
#include "folderwalk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <memory>

namespace tavrel {

namespace {

ListingOpen g_listingOpen = ::opendir;

enum class EntryKind { Skipped, File, LinkToFile, Folder };

EntryKind KindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) {
        return EntryKind::Folder;
    }
    return S_ISREG(mode) ? EntryKind::File : EntryKind::Skipped;
}

// Links are followed to files only: a link to a folder could lead the walk
// round in a loop.
EntryKind KindOfLinkTarget(DIR* listing, const char* name) {
    struct stat status {};
    // Flag 0 follows the link, so the target's type decides; a dangling link fails fstatat and is
    // skipped.
    if (::fstatat(::dirfd(listing), name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
        return EntryKind::LinkToFile;
    }
    return EntryKind::Skipped;
}

EntryKind KindOf(DIR* listing, const dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
    switch (entry.d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
            return KindOfLinkTarget(listing, entry.d_name);
        case DT_UNKNOWN:
            break;  // the file system does not say: ask
        default:
            return EntryKind::Skipped;
    }
#endif
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW makes a link show up as a link, so it goes to KindOfLinkTarget and is
    // not taken for its target; an entry removed since it was listed fails here and is skipped.
    if (::fstatat(::dirfd(listing), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::Skipped;
    }
    if (S_ISLNK(status.st_mode)) {
        return KindOfLinkTarget(listing, entry.d_name);
    }
    return KindOfMode(status.st_mode);
}

struct ListingCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using Listing = std::unique_ptr<DIR, ListingCloser>;

struct Level {
    Listing listing;
    std::string relativeFolder;
};

}  // namespace

void SetListingOpen(ListingOpen open) {
    g_listingOpen = open != nullptr ? open : ::opendir;
}

FolderWalkResult WalkFolder(std::string root, const FolderVisitor& visitor) {
    FolderWalkResult result;
    struct stat rootStatus {};
    // stat follows links, so a root given as a link to a folder is still walked.
    if (root.empty() || ::stat(root.c_str(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode)) {
        return result;
    }
    result.rootFound = true;
    if (root.back() != '/') {
        root += '/';
    }

    // stack holds the parents of current, with stack[depth - 1] the nearest one; current itself is
    // never on it.
    std::array<Level, kMaxWalkDepth> stack;
    int depth = 0;
    Level current;
    current.listing.reset(g_listingOpen(root.c_str()));
    result.rootListed = current.listing != nullptr;
    if (!result.rootListed) {
        // The root's relative folder is "", so that is what gets recorded; the loop then ends at
        // once, because no entry ever comes.
        result.unreadableFolders.push_back(current.relativeFolder);
    }
    while (true) {
        // A folder that cannot be listed, and a listing that fails part way,
        // end that folder's listing; the walk goes on with the rest.
        const dirent* entry = nullptr;
        if (current.listing) {
            // readdir returns null both at the end and on an error; only errno, cleared here,
            // tells the two apart.
            errno = 0;
            entry = ::readdir(current.listing.get());
            if (entry == nullptr && errno != 0) {
                result.unreadableFolders.push_back(current.relativeFolder);
            }
        }
        if (entry == nullptr) {
            if (depth == 0) {
                break;
            }
            --depth;
            // Assigning the parent back closes the finished child's listing through ListingCloser.
            current = std::move(stack[depth]);
            continue;
        }

        const std::string name = entry->d_name;
        if (name.front() == '.') {
            continue;  // ".", ".." and hidden entries
        }
        const EntryKind kind = KindOf(current.listing.get(), *entry);
        switch (kind) {
            case EntryKind::Skipped:
                break;
            case EntryKind::File:
            case EntryKind::LinkToFile:
                // The entry holds references to root, current.relativeFolder and name, which stay
                // valid only for this call.
                visitor({root, current.relativeFolder, name, false, kind == EntryKind::LinkToFile});
                break;
            case EntryKind::Folder: {
                // With the stack already full, a deeper folder is neither visited nor entered, and
                // neither is anything inside it.
                if (depth == kMaxWalkDepth) {
                    break;
                }
                visitor({root, current.relativeFolder, name, true});
                std::string relativeFolder = current.relativeFolder + name + '/';
                // The move leaves current's listing null and its folder emptied, so both are set
                // again below; for example "A/" entering "B" gives "A/B/".
                stack[depth] = std::move(current);
                ++depth;
                current.relativeFolder = std::move(relativeFolder);
                current.listing.reset(g_listingOpen((root + current.relativeFolder).c_str()));
                if (!current.listing) {
                    result.unreadableFolders.push_back(current.relativeFolder);
                }
                break;
            }
        }
    }
    return result;
}

}  // namespace tavrel
