#pragma once
// One folder of a report.

#include <cstdint>
#include <string>

#include "scanner/scan_tree.h"

namespace report {

struct DirRow {
  std::string path;
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  bool done = false;
  bool denied = false;
  bool timed_out = false;

  bool operator==(const DirRow&) const = default;
};

// The row of the existing node `id`: its full path and subtree totals.
DirRow dir_row_of(const scanner::ScanTree& tree, std::uint32_t id);

}  // namespace report
