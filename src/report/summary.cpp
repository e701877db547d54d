#include "report/summary.h"

namespace report {

RootSummary summarize(const scanner::ScanTree& tree) {
  const scanner::TreeNode& root = tree.node(0);
  RootSummary summary;
  summary.root = std::string(root.name());
  summary.bytes = root.sum_bytes;
  summary.files = root.sum_files;
  summary.dirs = root.sum_dirs;
  for (const std::uint32_t child : tree.children(0)) summary.children.push_back(dir_row_of(tree, child));
  // Every node but the root lies below the root, so counting by id visits each once.
  for (std::uint32_t id = 1; id < tree.size(); ++id) {
    const scanner::TreeNode& node = tree.node(id);
    ++summary.dir_count;
    if (node.denied) ++summary.denied_count;
    if (node.timed_out) ++summary.timed_out_count;
  }
  return summary;
}

}  // namespace report
