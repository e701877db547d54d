/*
 * Selects the largest folders in one pre-order walk with a bounded min-heap. Its top is the size
 * that a new folder has to exceed once the heap is full, so memory for candidates grows with the
 * number wanted and not with the tree.
 */
#include "report/top_dirs.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include "report/preorder_walk.h"

namespace report {
namespace {

struct Candidate {
  std::uint64_t bytes;
  std::string path;
  std::uint32_t id;

  // Member order is comparison order: bytes decide, then path, then id.
  auto operator<=>(const Candidate&) const = default;
};

// A min-heap: the smallest (bytes, path, id) on top.
class SmallestFirstHeap {
 public:
  std::size_t size() const { return entries_.size(); }
  const Candidate& smallest() const { return entries_.front(); }
  const std::vector<Candidate>& entries() const { return entries_; }

  void push(Candidate candidate) {
    entries_.push_back(std::move(candidate));
    std::push_heap(entries_.begin(), entries_.end(), std::greater<>());
  }

  void pop_smallest() {
    // Moves the smallest entry to the back, where the next line drops it.
    std::pop_heap(entries_.begin(), entries_.end(), std::greater<>());
    entries_.pop_back();
  }

 private:
  std::vector<Candidate> entries_;
};

}  // namespace

std::vector<DirRow> top_dirs(const scanner::ScanTree& tree, std::size_t n) {
  // The loop needs n above 0, since it reads the smallest entry as soon as the size equals n.
  SmallestFirstHeap heap;
  if (n > 0) {
    PreorderWalk walk(tree);
    walk.next();  // the root is never a candidate
    while (walk.next()) {
      const std::uint64_t bytes = tree.node(walk.id()).sum_bytes;
      if (heap.size() == n) {
        if (bytes <= heap.smallest().bytes) continue;
        heap.pop_smallest();
      }
      heap.push({bytes, walk.path(), walk.id()});
    }
  }
  std::vector<DirRow> rows;
  rows.reserve(heap.size());
  // Only the survivors get a row, which saves building one for each folder met.
  for (const Candidate& held : heap.entries()) rows.push_back(dir_row_of(tree, held.id));
  std::stable_sort(rows.begin(), rows.end(), [](const DirRow& a, const DirRow& b) {
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    return a.path < b.path;
  });
  return rows;
}

}  // namespace report
