#pragma once
// Every node of a tree in pre-order, with its full path, without recursion.

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/scan_tree.h"

namespace report {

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
