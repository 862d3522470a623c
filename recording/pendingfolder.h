#pragma once

#include <string>
#include <vector>

#include "pendingfile.h"

namespace tavrel {

// A new folder that appears under its final name only when complete: it is
// made as a hidden folder beside that name, renamed onto it when committed
// (never onto anything that stands there), and removed with all it holds
// otherwise. A folder whose process was killed half-way is removed by the
// next one made beside it.
class PendingFolder {
public:
    PendingFolder() = default;
    ~PendingFolder();
    PendingFolder(const PendingFolder&) = delete;
    PendingFolder& operator=(const PendingFolder&) = delete;

    // False when the hidden folder cannot be made beside destination.
    bool Open(const std::string& destination);
    // The hidden folder, to write into.
    const std::string& Path() const { return m_path; }
    // Flushes the folder and the subfolders named, gives it the final name
    // and flushes the folder above. False, removing it, when anything stands
    // under the final name or a step failed.
    bool Commit(const std::vector<std::string>& subfolders);

private:
    void Discard();

    std::string m_destination;
    std::string m_path;
    // Locked while the folder is written, so that a clear-up can tell it
    // from one whose process was killed.
    FileDescriptor m_lock;
};

}  // namespace tavrel
