#pragma once
// A worker's work on one folder taken from the queue: the folder is opened
// below its parent's search, listed and merged into the tree. Its subfolders
// are queued while its search can be kept for opening them; otherwise the
// worker walks them itself, depth first, each below the search of its
// parent, climbing back to a parent it closed on the way down. So a folder
// costs the same at any depth, with a bounded number of searches open.

#include <cstdint>

#include "scanner/scan_parts.h"

namespace scanner {

void work_on_queued(ScanParts& parts, std::uint32_t id);

}  // namespace scanner
