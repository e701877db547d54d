#pragma once
// Small scan trees with chosen totals and flags for the report tests.

#include <cstdint>
#include <string_view>

#include "scanner/scan_tree.h"

namespace report_test {

struct Dir {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  bool done = true;
  bool denied = false;
  bool timed_out = false;
};

inline void set_totals(scanner::TreeNode& node, const Dir& dir) {
  node.sum_bytes = dir.bytes;
  node.sum_files = dir.files;
  node.sum_dirs = dir.dirs;
  node.done = dir.done;
  node.denied = dir.denied;
  node.timed_out = dir.timed_out;
}

inline std::uint32_t add_dir(scanner::ScanTree& tree, std::uint32_t parent, std::string_view name,
                             const Dir& dir = {}) {
  const std::uint32_t id = tree.create(name, parent);
  set_totals(tree.node(id), dir);
  return id;
}

// A chain of `depth` folders named "d" below the root; returns the deepest id.
inline std::uint32_t add_chain(scanner::ScanTree& tree, std::uint32_t depth) {
  std::uint32_t at = 0;
  for (std::uint32_t level = 0; level < depth; ++level) at = add_dir(tree, at, "d", {.bytes = depth - level});
  return at;
}

}  // namespace report_test
