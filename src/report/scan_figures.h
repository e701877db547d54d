#pragma once
// The report module turns a scan tree into reports: the CSV table (csv.h),
// the HTML page (html.h), written whole by report_file.h. This header holds
// what every report reads from the tree: one folder's row, the figures of the
// whole scan, the largest folders, and every node in pre-order with its path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/scan_tree.h"

namespace report {

// One folder of a report.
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

// The figures of a whole scan.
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

// At most `n` rows of the folders below the root with the most bytes: more
// bytes first, equal bytes by path (byte order). Among equal sizes at the
// border the folders met first in pre-order stay.
std::vector<DirRow> top_dirs(const scanner::ScanTree& tree, std::size_t n);

// Every node of a tree in pre-order, with its full path, without recursion.
// The root first; a node before its children, children in creation order, a
// node's whole subtree before its next sibling. The stack holds one pending
// sibling per level, so any depth works.
class PreorderWalk {
 public:
  explicit PreorderWalk(const scanner::ScanTree& tree);

  // Moves to the next node; false once every node was visited.
  bool next();

  std::uint32_t id() const { return id_; }
  // The current node's path as `ScanTree::path_of` gives it, built from its
  // parent's path instead of the whole chain.
  const std::string& path() const { return path_; }

 private:
  struct Pending {
    std::uint32_t id;
    std::size_t parent_path_size;
  };

  const scanner::ScanTree& tree_;
  std::vector<Pending> stack_;
  std::string path_;
  std::uint32_t id_ = scanner::kNoNode;
};

}  // namespace report
