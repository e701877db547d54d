#pragma once
// Checks of a scan tree that every scan must leave.

#include <gtest/gtest.h>

#include <cstdint>

#include "scanner/scan_tree.h"

namespace test_support {

// Each node's sums are its own figures plus its children's sums.
inline void expect_sums_add_up(const scanner::ScanTree& tree) {
  for (std::uint32_t id = 0; id < tree.size(); ++id) {
    const auto& node = tree.node(id);
    std::uint64_t bytes = node.own_bytes, files = node.own_files, dirs = node.own_dirs;
    for (const auto child : tree.children(id)) {
      bytes += tree.node(child).sum_bytes;
      files += tree.node(child).sum_files;
      dirs += tree.node(child).sum_dirs;
    }
    ASSERT_EQ(node.sum_bytes, bytes) << tree.path_of(id);
    ASSERT_EQ(node.sum_files, files) << tree.path_of(id);
    ASSERT_EQ(node.sum_dirs, dirs) << tree.path_of(id);
  }
}

}  // namespace test_support
