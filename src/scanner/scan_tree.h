#pragma once
// The in-memory tree of one scan: directories only, addressed by 32-bit ids.

#include <array>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/records.h"

namespace scanner {

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFF;

// Kept small (72 bytes, name bytes in the tree's arena): a drive holds
// millions of folders.
struct TreeNode {
  // A name of kLongName bytes or more keeps its length in the arena, just
  // before its bytes.
  static constexpr std::uint16_t kLongName = 0xFFFF;

  std::string_view name() const;

  const char* name_data;
  std::uint16_t name_size;
  bool done : 1;
  bool denied : 1;
  bool timed_out : 1;
  std::uint32_t parent;
  // Children in creation order, as a list through `next_sibling`.
  std::uint32_t first_child;
  std::uint32_t next_sibling;
  std::uint64_t own_bytes;
  std::uint64_t own_files;
  std::uint64_t own_dirs;
  std::uint64_t sum_bytes;
  std::uint64_t sum_files;
  std::uint64_t sum_dirs;
};

class ScanTree;

// The child ids of one node, in creation order.
class ChildIds {
 public:
  class iterator {
   public:
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const ScanTree* tree, std::uint32_t id) : tree_(tree), id_(id) {}
    std::uint32_t operator*() const { return id_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& other) const { return id_ == other.id_; }

   private:
    const ScanTree* tree_ = nullptr;
    std::uint32_t id_ = kNoNode;
  };

  ChildIds(const ScanTree& tree, std::uint32_t first) : tree_(&tree), first_(first) {}
  iterator begin() const { return {tree_, first_}; }
  iterator end() const { return {tree_, kNoNode}; }

 private:
  const ScanTree* tree_;
  std::uint32_t first_;
};

class ScanTree {
 public:
  // A tree of one root node named `root_name` exactly as given.
  explicit ScanTree(std::string_view root_name);
  ~ScanTree();
  ScanTree(const ScanTree&) = delete;
  ScanTree& operator=(const ScanTree&) = delete;

  // Appends a node below an existing `parent`; returns its id.
  std::uint32_t create(std::string_view name, std::uint32_t parent);

  std::uint32_t size() const { return size_; }
  const TreeNode& node(std::uint32_t id) const { return *slot(id); }
  TreeNode& node(std::uint32_t id) { return *slot(id); }
  ChildIds children(std::uint32_t id) const { return {*this, node(id).first_child}; }

  // The node's full path: the root's name, then each name below it joined
  // with the platform separator.
  //
  // Reads only names and parents, which never change once a node exists, from
  // storage that never moves; so a thread that learnt the id after the node
  // was created may call it without the tree's mutex.
  std::string path_of(std::uint32_t id) const;
  std::string path_of_with(std::uint32_t id, char separator) const;
  // The names below the root down to the node, joined with `separator`
  // (empty for the root); callable without the mutex as path_of.
  std::string path_below_root(std::uint32_t id, char separator) const;

  std::vector<ChildMeta> children_meta(std::uint32_t id) const;

  // Notes the own figures of node `id`, merged now: they are set, and added
  // to the sums of the node and of every ancestor, by the next
  // add_noted_figures. Until then the node counts as holding nothing, so the
  // sums always agree with what the tree holds.
  void note_own_figures(std::uint32_t id, std::uint64_t bytes, std::uint64_t files, std::uint64_t dirs);
  std::size_t noted_count() const { return noted_.size(); }
  // Adds every noted node's figures up its parent chain, visiting each node
  // on the way once however many noted nodes lie below it, and allocating
  // nothing. Sums stop at the largest value. Returns the nodes visited.
  std::size_t add_noted_figures();

 private:
  static constexpr std::uint32_t kFirstSegmentBits = 10;
  static constexpr std::size_t kSegments = 32 - kFirstSegmentBits + 1;
  static constexpr std::size_t kArenaBlock = 64 * 1024;

  TreeNode* slot(std::uint32_t id) const;
  void store_name(TreeNode& node, std::string_view name);
  char* arena_bytes(std::size_t size);
  void append_child(std::uint32_t parent, std::uint32_t child);

  // Segment s holds 1024 << s nodes; segments never move once allocated.
  std::array<TreeNode*, kSegments> segments_{};
  std::uint32_t size_ = 0;
  std::vector<std::unique_ptr<char[]>> arena_;
  std::size_t arena_left_ = 0;
  char* arena_next_ = nullptr;
  // Children are created in runs for one parent: appending after the last
  // child created needs no walk along the list.
  std::uint32_t last_parent_ = kNoNode;
  std::uint32_t last_created_child_ = kNoNode;

  // Figures waiting to be added: a node's own (`own` set) or those its
  // children hand up.
  struct NotedFigures {
    std::uint32_t id;
    bool own;
    std::uint64_t bytes;
    std::uint64_t files;
    std::uint64_t dirs;
  };
  std::vector<NotedFigures> noted_;
};

// The tree as shared by a scan's threads and the command layer. Writers take
// `mutex` alone; readers (listings for the page, a report export) share it.
struct SharedTree {
  explicit SharedTree(std::string_view root_name) : tree(root_name) {}
  std::shared_mutex mutex;
  ScanTree tree;
};

std::shared_ptr<SharedTree> make_shared_tree(std::string_view root_name);

}  // namespace scanner
