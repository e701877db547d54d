/*
 * Keeps one path string for the whole walk: each pending node carries the length of its parent's
 * path, so the string is cut back to that length and extended by one name.
 */
#include "report/preorder_walk.h"

#include "platform/files/paths.h"

namespace report {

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
    path_.resize(pending.parent_path_size);
    platform::append_path(path_, node.name(), platform::kSeparator);
  }
  // The sibling goes in first so that the child, pushed after it, is popped first.
  if (node.next_sibling != scanner::kNoNode) stack_.push_back({node.next_sibling, pending.parent_path_size});
  if (node.first_child != scanner::kNoNode) stack_.push_back({node.first_child, path_.size()});
  return true;
}

}  // namespace report
