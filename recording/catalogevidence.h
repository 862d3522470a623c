#pragma once

#include <cstddef>
#include <cstdint>

#include "evidencepackage.h"
#include "recordingcatalog.h"

namespace tavrel {

// A package of the catalog's run `group` around `atMs` of its playing time:
// its recordings, the span asked, and whether that span reaches into the run
// before or after it (not merely whether the card holds one). The preset,
// the destination and the maker are the caller's.
EvidenceRequest EvidenceRequestForRun(const RecordingCatalog& catalog, std::size_t group,
                                      std::uint64_t atMs, std::uint64_t beforeMs,
                                      std::uint64_t afterMs);

}  // namespace tavrel
