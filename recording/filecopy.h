#pragma once

#include <functional>
#include <string>

namespace tavrel {

// Copies a file so that the copy only ever appears under the destination's
// name whole and flushed to the disk (through a PendingFile): a failed copy
// never leaves a cut-off file under that name and never destroys a file
// already there. Permission bits and modification time come
// along (a backed-up event recording stays locked and keeps its time). Only
// a regular file is copied, and a link is never followed: anything else, or
// a file swapped for a FIFO since it was listed, fails at once instead of
// blocking. goOn runs after every few megabytes: it may show progress, and
// its false abandons the copy. False when the copy failed or was abandoned;
// the destination is then as it was.
bool CopyFileSafely(const std::string& source, const std::string& destination,
                    const std::function<bool()>& goOn = {});

}  // namespace tavrel
