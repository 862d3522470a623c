#pragma once

#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel {

// One entry met by WalkFolder. The root ends with "/", the relative folder
// has every level followed by "/" and is empty for entries in the root.
struct FolderEntry {
    const std::string& root;
    const std::string& relativeFolder;
    const std::string& name;
    bool isFolder;
    // A link to a file: what it points to is visited, but the link itself is
    // what a lock or a deletion concerns.
    bool isLink = false;
};

using FolderVisitor = std::function<void(const FolderEntry&)>;

struct FolderWalkResult {
    // False when the root is not an existing folder; nothing was visited.
    bool rootFound = false;
    // False when the root was found but its listing could not be started.
    bool rootListed = false;
    // The folders whose listing could not be started or broke off part way
    // (no permission, a failing card), as relative folders in the order the
    // walk met them; the root is "". The walk goes on past them.
    std::vector<std::string> unreadableFolders;
};

// Nested folder levels below the root that the walk enters; deeper folders
// are skipped with their contents.
inline constexpr int kMaxWalkDepth = 40;

// Visits every file and folder below the root, depth first, a folder before
// its contents, each folder's entries in the order the file system lists
// them. Hidden entries (names beginning with "."), entries that are neither
// files nor folders, and links to folders are skipped; a link to a file is
// visited as a file. The kind of an entry comes with the listing where the
// file system gives it, so plain files and folders cost no call of their own.
FolderWalkResult WalkFolder(std::string root, const FolderVisitor& visitor);

// The opendir through which every walk starts a listing: the system's unless
// a test puts its own in place, to make a folder unreadable where a test run
// as root cannot do it with permissions. Null puts the system's back.
using ListingOpen = DIR* (*)(const char* path);
void SetListingOpen(ListingOpen open);

}  // namespace tavrel
