#pragma once
// The figures of a whole scan.

#include <cstdint>
#include <string>
#include <vector>

#include "report/dir_row.h"
#include "scanner/scan_tree.h"

namespace report {

struct RootSummary {
  std::string root;              // the scan path exactly as the scan was given it
  std::vector<DirRow> children;  // the root's children in creation order
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t dir_count = 0;  // nodes other than the root, listed or not
  std::uint64_t denied_count = 0;
  std::uint64_t timed_out_count = 0;
};

RootSummary summarize(const scanner::ScanTree& tree);

}  // namespace report
