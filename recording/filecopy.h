#pragma once

#include <functional>
#include <string>

namespace tavrel {

// Copies a file so that the copy only ever appears under the destination's
// name whole and flushed to the disk: a failed copy never leaves a cut-off
// file under that name and never destroys a file already there. The copy is
// written into an unnamed file of the destination's folder where the file
// system has them, so a copy killed half-way leaves nothing behind; elsewhere
// (FAT, as on SD cards and USB sticks) into a hidden temporary file that
// RemoveStaleCopies clears up. Permission bits and modification time come
// along (a backed-up event recording stays locked and keeps its time). Only
// a regular file is copied, and a link is never followed: anything else, or
// a file swapped for a FIFO since it was listed, fails at once instead of
// blocking. goOn runs after every few megabytes: it may show progress, and
// its false abandons the copy. False when the copy failed or was abandoned;
// the destination is then as it was.
bool CopyFileSafely(const std::string& source, const std::string& destination,
                    const std::function<bool()>& goOn = {});

// Removes the hidden temporary files that copies killed half-way left in
// folder; those of a copy still under way elsewhere are kept.
void RemoveStaleCopies(const std::string& folder);

}  // namespace tavrel
