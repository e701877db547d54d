#pragma once
// The largest green entries of a walk, at most `capacity` of them: the same
// entries and order as a stable sort by size (largest first) of every entry
// offered, cut at `capacity`, while holding no more than `capacity`.

#include <cstdint>
#include <vector>

#include "node.h"

namespace zov_cli {

class GreenList {
 public:
  static constexpr std::size_t kDefaultCapacity = 1000;

  explicit GreenList(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  void add(Node node);
  // The kept entries, largest first, equal sizes in the order offered.
  std::vector<Node> take_sorted();

 private:
  struct Entry {
    Node node;
    std::uint64_t order;
  };
  // True when `a` comes before `b` in the final list.
  static bool ranks_before(const Entry& a, const Entry& b);

  std::size_t capacity_;
  std::uint64_t offered_ = 0;
  std::vector<Entry> heap_;  // the last-ranked kept entry on top
};

}  // namespace zov_cli
