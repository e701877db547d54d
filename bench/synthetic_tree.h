#pragma once
// A synthetic scan tree for the report benchmarks.

#include <cstdint>

#include <fmt/format.h>

#include "scanner/scan_tree.h"

namespace bench {

// `count` folders, ten below each, with sizes that grow towards the root.
inline void grow_tree(scanner::ScanTree& tree, std::uint32_t count) {
  std::uint64_t seed = 88172645463325252ull;
  for (std::uint32_t id = 1; id < count; ++id) {
    const std::uint32_t node = tree.create(fmt::format("folder-{:07}", id), (id - 1) / 10);
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    scanner::TreeNode& folder = tree.node(node);
    folder.own_bytes = seed % (64ull << 20);
    folder.own_files = seed % 200;
    folder.done = seed % 97 != 0;
    folder.denied = seed % 389 == 0;
  }
  for (std::uint32_t id = count; id-- > 0;) {
    scanner::TreeNode& folder = tree.node(id);
    folder.sum_bytes += folder.own_bytes;
    folder.sum_files += folder.own_files;
    if (folder.parent == scanner::kNoNode) continue;
    scanner::TreeNode& parent = tree.node(folder.parent);
    parent.sum_bytes += folder.sum_bytes;
    parent.sum_files += folder.sum_files;
    parent.sum_dirs += folder.sum_dirs + 1;
  }
}

}  // namespace bench
