/*
 * Reads the figures of reports from a scan tree whose nodes already carry their subtree totals.
 * The summary copies the root's totals, makes a row for each direct child and counts flags over
 * all nodes below the root. The search for the largest folders walks the tree in pre-order, holds
 * at most the wanted number of candidates in a heap and builds full rows only for those left at
 * the end.
 */
#include "report/scan_figures.h"

#include <algorithm>
#include <compare>
#include <functional>

#include "platform/files/paths.h"

namespace report {
namespace {

struct Candidate {
  std::uint64_t bytes;
  std::string path;
  std::uint32_t id;

  // Compares the members in the order they are declared, so moving one changes which candidate the
  // heap gives up first.
  auto operator<=>(const Candidate&) const = default;
};

// A min-heap: the smallest (bytes, path, id) on top.
class SmallestFirstHeap {
 public:
  std::size_t size() const { return entries_.size(); }
  // The heap must not be empty here.
  const Candidate& smallest() const { return entries_.front(); }
  const std::vector<Candidate>& entries() const { return entries_; }

  void push(Candidate candidate) {
    entries_.push_back(std::move(candidate));
    // The library builds a max-heap by default; the greater-than order puts the smallest in front,
    // and the removal has to use the same order.
    std::push_heap(entries_.begin(), entries_.end(), std::greater<>());
  }

  void pop_smallest() {
    std::pop_heap(entries_.begin(), entries_.end(), std::greater<>());
    entries_.pop_back();
  }

 private:
  std::vector<Candidate> entries_;
};

}  // namespace

DirRow dir_row_of(const scanner::ScanTree& tree, std::uint32_t id) {
  const scanner::TreeNode& node = tree.node(id);
  // The values are matched to the row's fields by position, so two swapped flags would still
  // compile.
  return DirRow{tree.path_of(id), node.sum_bytes, node.sum_files, node.sum_dirs,
                node.done,        node.denied,    node.timed_out};
}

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

PreorderWalk::PreorderWalk(const scanner::ScanTree& tree) : tree_(tree) { stack_.push_back({0, 0}); }

bool PreorderWalk::next() {
  if (stack_.empty()) return false;
  const Pending pending = stack_.back();
  stack_.pop_back();
  id_ = pending.id;
  const scanner::TreeNode& node = tree_.node(id_);
  if (node.parent == scanner::kNoNode) {
    path_.assign(node.name());
  } else {
    // The string still begins with the parent's path, because only nodes below that parent were
    // visited since it was built.
    path_.resize(pending.parent_path_size);
    platform::append_path(path_, node.name(), platform::kSeparator);
  }
  // Pushed before the child, so that the stack yields the child and its whole subtree first.
  if (node.next_sibling != scanner::kNoNode) stack_.push_back({node.next_sibling, pending.parent_path_size});
  if (node.first_child != scanner::kNoNode) stack_.push_back({node.first_child, path_.size()});
  return true;
}

std::vector<DirRow> top_dirs(const scanner::ScanTree& tree, std::size_t n) {
  SmallestFirstHeap heap;
  // With n at 0 an empty heap would already count as full, and its smallest entry would be read.
  if (n > 0) {
    PreorderWalk walk(tree);
    walk.next();  // the root is never a candidate
    while (walk.next()) {
      const std::uint64_t bytes = tree.node(walk.id()).sum_bytes;
      if (heap.size() == n) {
        // For n = 2 and a heap of 5 and 7, another 5 is skipped before its path is copied, while a
        // 6 pushes out the 5.
        if (bytes <= heap.smallest().bytes) continue;
        heap.pop_smallest();
      }
      heap.push({bytes, walk.path(), walk.id()});
    }
  }
  std::vector<DirRow> rows;
  rows.reserve(heap.size());
  for (const Candidate& held : heap.entries()) rows.push_back(dir_row_of(tree, held.id));
  // The heap's entries are only partly ordered, so the rows need a full sort.
  std::stable_sort(rows.begin(), rows.end(), [](const DirRow& a, const DirRow& b) {
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    return a.path < b.path;
  });
  return rows;
}

}  // namespace report
