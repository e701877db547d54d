#pragma once
// The largest directories of a tree.

#include <cstddef>
#include <vector>

#include "report/dir_row.h"
#include "scanner/scan_tree.h"

namespace report {

// At most `n` rows of the folders below the root with the most bytes: more
// bytes first, equal bytes by path (byte order). Among equal sizes at the
// border the folders met first in pre-order stay.
std::vector<DirRow> top_dirs(const scanner::ScanTree& tree, std::size_t n);

}  // namespace report
