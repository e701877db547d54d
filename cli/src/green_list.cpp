/*
 * Keeps the largest nodes offered in a bounded heap whose front is the entry that ranks last, so a
 * full list turns a smaller node away after one comparison.
 */
#include "green_list.h"

#include <algorithm>

namespace zov_cli {

bool GreenList::ranks_before(const Entry& a, const Entry& b) {
  return a.node.bytes != b.node.bytes ? a.node.bytes > b.node.bytes : a.order < b.order;
}

void GreenList::add(Node node) {
  Entry entry{std::move(node), offered_++};
  if (heap_.size() < capacity_) {
    heap_.push_back(std::move(entry));
    std::push_heap(heap_.begin(), heap_.end(), ranks_before);
  } else if (capacity_ > 0 && ranks_before(entry, heap_.front())) {
    // With capacity 2 and sizes 9 and 5 kept, a 7 replaces the 5, while a second 5 is refused for
    // its later order.
    std::pop_heap(heap_.begin(), heap_.end(), ranks_before);
    heap_.back() = std::move(entry);
    std::push_heap(heap_.begin(), heap_.end(), ranks_before);
  }
}

std::vector<Node> GreenList::take_sorted() {
  std::sort(heap_.begin(), heap_.end(), ranks_before);
  std::vector<Node> sorted;
  sorted.reserve(heap_.size());
  for (Entry& entry : heap_) sorted.push_back(std::move(entry.node));
  heap_.clear();
  return sorted;
}

}  // namespace zov_cli
