/*
 * Copies a node's path and totals into a row that no longer depends on the tree.
 */
#include "report/dir_row.h"

namespace report {

DirRow dir_row_of(const scanner::ScanTree& tree, std::uint32_t id) {
  const scanner::TreeNode& node = tree.node(id);
  return DirRow{tree.path_of(id), node.sum_bytes, node.sum_files, node.sum_dirs,
                node.done,        node.denied,    node.timed_out};
}

}  // namespace report
