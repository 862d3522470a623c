#pragma once

#include <string>

namespace tavrel {

// Holds a file descriptor and closes it on the way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd);
    // False when the system reports an error on closing (a write it could
    // not complete on some file systems).
    bool Close();

private:
    int m_fd;
};

// A new file that only ever appears under its final name whole and flushed
// to the disk. It is written into an unnamed file of the destination's
// folder where the file system has them, so that a process killed half-way
// leaves nothing behind; elsewhere (FAT, as on SD cards and USB sticks) into
// a hidden temporary file that RemoveStalePendingFiles clears up. The destructor throws away
// whatever was not committed.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // False when no file can be created in the destination's folder. The
    // process's umask applies to `mode` where the file starts unnamed.
    bool Open(const std::string& destination, int mode = 0666);
    // The descriptor to write through (and to set the mode and times on).
    int Fd() const { return m_fd.Get(); }
    // Flushes the file, gives it the destination's name (replacing a file
    // there) and flushes the folder. False when any step failed; the file
    // is then thrown away, unless only the folder's flush failed: the file
    // stands, but is reported as not safely on the disk.
    bool Commit();

private:
    void Discard();

    FileDescriptor m_fd;
    std::string m_destination;
    std::string m_folder;
    std::string m_temporary;  // empty while the file is unnamed
};

// Removes the hidden temporary files that pending files of processes killed
// half-way left in folder; those still being written are kept.
void RemoveStalePendingFiles(const std::string& folder);

// The pieces of a pending file, for writers that must do more between the
// writing and the naming (a copy read back before it is named):
// Creates a file in folder, open for reading and writing and locked while it
// lives: unnamed where the file system has such files (temporary is then
// empty), else a hidden temporary file named in temporary. -1 on failure.
int CreatePendingFile(const std::string& folder, int mode, std::string& temporary);
// Gives an unnamed file the name path; false when something stands there
// already (it is never replaced) or the file could not be named.
bool LinkUnnamedFile(int fd, const std::string& path);
// Gives an unnamed file a hidden name of its own in folder; empty when it
// could not be named.
std::string NameUnnamedFile(int fd, const std::string& folder);
// Flushes a folder, which makes the names in it durable.
bool SyncFolder(const std::string& folder);

}  // namespace tavrel
