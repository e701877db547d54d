#include "scanner/scan_tree.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/paths.h"

namespace scanner {
namespace {

struct SegmentPosition {
  std::size_t segment;
  std::uint32_t offset;
};

constexpr std::uint32_t kFirstSegmentSize = 1024;

SegmentPosition locate(std::uint32_t id) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(id) / kFirstSegmentSize + 1;
  const std::size_t segment = std::bit_width(scaled) - 1;
  const std::uint64_t segment_start = kFirstSegmentSize * ((std::uint64_t{1} << segment) - 1);
  return {segment, static_cast<std::uint32_t>(id - segment_start)};
}

std::size_t segment_capacity(std::size_t segment) { return std::size_t{kFirstSegmentSize} << segment; }

}  // namespace

ChildIds::iterator& ChildIds::iterator::operator++() {
  id_ = tree_->node(id_).next_sibling;
  return *this;
}

ScanTree::ScanTree(std::string_view root_name) { create(root_name, kNoNode); }

ScanTree::~ScanTree() {
  for (TreeNode* segment : segments_) std::free(segment);
}

TreeNode* ScanTree::slot(std::uint32_t id) const {
  const SegmentPosition position = locate(id);
  return segments_[position.segment] + position.offset;
}

const char* ScanTree::store_name(std::string_view name) {
  if (name.size() > arena_left_) {
    const std::size_t block = std::max(kArenaBlock, name.size());
    arena_.push_back(std::make_unique_for_overwrite<char[]>(block));
    arena_next_ = arena_.back().get();
    arena_left_ = block;
  }
  char* stored = arena_next_;
  if (!name.empty()) std::memcpy(stored, name.data(), name.size());
  arena_next_ += name.size();
  arena_left_ -= name.size();
  return stored;
}

std::uint32_t ScanTree::create(std::string_view name, std::uint32_t parent) {
  const std::uint32_t id = size_;
  const SegmentPosition position = locate(id);
  if (segments_[position.segment] == nullptr) {
    // Left untouched until used, so unused capacity costs no memory.
    void* memory = std::malloc(segment_capacity(position.segment) * sizeof(TreeNode));
    if (memory == nullptr) throw std::bad_alloc();
    segments_[position.segment] = static_cast<TreeNode*>(memory);
  }
  TreeNode* node = ::new (segments_[position.segment] + position.offset) TreeNode{};
  node->name_data = store_name(name);
  node->name_size = static_cast<std::uint32_t>(name.size());
  node->parent = parent;
  node->first_child = node->last_child = node->next_sibling = kNoNode;
  ++size_;
  if (parent != kNoNode) {
    TreeNode& up = this->node(parent);
    if (up.last_child == kNoNode) {
      up.first_child = id;
    } else {
      this->node(up.last_child).next_sibling = id;
    }
    up.last_child = id;
  }
  return id;
}

std::string ScanTree::path_of_with(std::uint32_t id, char separator) const {
  std::vector<std::string_view> names;
  for (std::uint32_t at = id; at != kNoNode; at = node(at).parent) names.push_back(node(at).name());
  std::string path(names.back());
  for (auto it = names.rbegin() + 1; it != names.rend(); ++it) platform::append_path(path, *it, separator);
  return path;
}

std::string ScanTree::path_of(std::uint32_t id) const { return path_of_with(id, platform::kSeparator); }

std::vector<ChildMeta> ScanTree::children_meta(std::uint32_t id) const {
  std::vector<ChildMeta> rows;
  for (const std::uint32_t child_id : children(id)) {
    const TreeNode& child = node(child_id);
    ChildMeta row;
    row.n = std::string(child.name());
    row.d = true;
    row.s = child.sum_bytes;
    row.idx = child_id;
    row.files = child.sum_files;
    row.dirs = child.sum_dirs;
    if (child.denied) row.denied = true;
    if (child.timed_out) row.timed_out = true;
    row.done = child.done;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::shared_ptr<SharedTree> make_shared_tree(std::string_view root_name) {
  return std::make_shared<SharedTree>(root_name);
}

}  // namespace scanner
