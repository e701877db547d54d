/*
 * Keeps a scan's folders as nodes in segments that double in size and their names in arena blocks;
 * neither moves as the tree grows, so references and name views stay valid for the tree's life. A
 * new node is placed, named and linked as its parent's last child. Figures come in two steps: they
 * are first noted in a list, then added in one pass to the nodes and their ancestors. The tree
 * takes no lock itself; that is left to its callers.
 */
#include "scanner/scan_tree.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/files/paths.h"
#include "platform/text/counts.h"

namespace scanner {
namespace {

struct SegmentPosition {
  std::size_t segment;
  std::uint32_t offset;
};

constexpr std::uint32_t kFirstSegmentSize = 1024;

// Segment s starts at id 1024 * (2^s - 1). Id 5000 gives 5000 / 1024 + 1 = 5, three bits wide, so
// segment 2, which starts at 3072: offset 1928.
SegmentPosition locate(std::uint32_t id) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(id) / kFirstSegmentSize + 1;
  const std::size_t segment = std::bit_width(scaled) - 1;
  const std::uint64_t segment_start = kFirstSegmentSize * ((std::uint64_t{1} << segment) - 1);
  return {segment, static_cast<std::uint32_t>(id - segment_start)};
}

std::size_t segment_capacity(std::size_t segment) { return std::size_t{kFirstSegmentSize} << segment; }

}  // namespace

std::string_view TreeNode::name() const {
  if (name_size != kLongName) return {name_data, name_size};
  std::uint64_t size;
  // The length lies in the eight bytes before the name, at an address that need not be aligned,
  // hence the copy.
  std::memcpy(&size, name_data - sizeof size, sizeof size);
  return {name_data, size};
}

static_assert(sizeof(TreeNode) == 72);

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

// What is left of the old block is given up when a request does not fit: with 100 bytes left, a
// name of 120 opens a block of 65,536 and leaves 65,416. A request above that size gets a block of
// its own.
char* ScanTree::arena_bytes(std::size_t size) {
  if (size > arena_left_) {
    const std::size_t block = std::max(kArenaBlock, size);
    arena_.push_back(std::make_unique_for_overwrite<char[]>(block));
    arena_next_ = arena_.back().get();
    arena_left_ = block;
  }
  char* bytes = arena_next_;
  arena_next_ += size;
  arena_left_ -= size;
  return bytes;
}

void ScanTree::store_name(TreeNode& node, std::string_view name) {
  char* bytes;
  if (name.size() < TreeNode::kLongName) {
    node.name_size = static_cast<std::uint16_t>(name.size());
    bytes = arena_bytes(name.size());
  } else {
    node.name_size = TreeNode::kLongName;
    const std::uint64_t size = name.size();
    bytes = arena_bytes(sizeof size + name.size());
    std::memcpy(bytes, &size, sizeof size);
    bytes += sizeof size;
  }
  if (!name.empty()) std::memcpy(bytes, name.data(), name.size());
  node.name_data = bytes;
}

void ScanTree::append_child(std::uint32_t parent, std::uint32_t child) {
  TreeNode& up = node(parent);
  if (up.first_child == kNoNode) {
    up.first_child = child;
  } else {
    // Only a run of children for one parent starts at the end; returning to an earlier parent
    // walks its whole list.
    std::uint32_t last = parent == last_parent_ ? last_created_child_ : up.first_child;
    while (node(last).next_sibling != kNoNode) last = node(last).next_sibling;
    node(last).next_sibling = child;
  }
  last_parent_ = parent;
  last_created_child_ = child;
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
  // The braces zero the figures and flags, which malloc leaves undefined.
  TreeNode* node = ::new (segments_[position.segment] + position.offset) TreeNode{};
  store_name(*node, name);
  node->parent = parent;
  node->first_child = node->next_sibling = kNoNode;
  // Counted only after the name is stored: if that allocation throws, the tree keeps its size and
  // the slot is used again.
  ++size_;
  if (parent != kNoNode) append_child(parent, id);
  return id;
}

std::string ScanTree::path_of_with(std::uint32_t id, char separator) const {
  std::vector<std::string_view> names;
  for (std::uint32_t at = id; at != kNoNode; at = node(at).parent) names.push_back(node(at).name());
  std::string path(names.back());
  for (auto it = names.rbegin() + 1; it != names.rend(); ++it) platform::append_path(path, *it, separator);
  return path;
}

// Stops before the root, whose name is left out: names `a` and `b` below it with `/` give `a/b`.
std::string ScanTree::path_below_root(std::uint32_t id, char separator) const {
  std::vector<std::string_view> names;
  for (std::uint32_t at = id; node(at).parent != kNoNode; at = node(at).parent) names.push_back(node(at).name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += separator;
    path += *it;
  }
  return path;
}

std::string ScanTree::path_of(std::uint32_t id) const { return path_of_with(id, platform::kSeparator); }

// Note each node at most once: a second note would replace the own figures but add to the sums
// again.
void ScanTree::note_own_figures(std::uint32_t id, std::uint64_t bytes, std::uint64_t files, std::uint64_t dirs) {
  noted_.push_back({id, true, bytes, files, dirs});
}

// For example, nodes 2 and 3 below node 1 below root 0 are noted with 10 and 5 bytes. Node 3 hands
// 5 to node 1, node 2 hands it 10, and node 1, visited once, hands 15 to the root: four visits.
std::size_t ScanTree::add_noted_figures() {
  // A parent's id is below its children's. Taken largest id first, a node
  // has received from every noted node below it before it hands its figures
  // up, in the place its own entry leaves: the list never grows.
  const auto later = [](const NotedFigures& a, const NotedFigures& b) { return a.id < b.id; };
  std::make_heap(noted_.begin(), noted_.end(), later);
  std::size_t visited = 0;
  while (!noted_.empty()) {
    const std::uint32_t id = noted_.front().id;
    TreeNode& at = node(id);
    NotedFigures handed_up{at.parent, false, 0, 0, 0};
    do {
      std::pop_heap(noted_.begin(), noted_.end(), later);
      const NotedFigures& figures = noted_.back();
      if (figures.own) {
        at.own_bytes = figures.bytes;
        at.own_files = figures.files;
        at.own_dirs = figures.dirs;
      }
      handed_up.bytes = platform::add_saturating(handed_up.bytes, figures.bytes);
      handed_up.files = platform::add_saturating(handed_up.files, figures.files);
      handed_up.dirs = platform::add_saturating(handed_up.dirs, figures.dirs);
      noted_.pop_back();
    } while (!noted_.empty() && noted_.front().id == id);
    ++visited;
    at.sum_bytes = platform::add_saturating(at.sum_bytes, handed_up.bytes);
    at.sum_files = platform::add_saturating(at.sum_files, handed_up.files);
    at.sum_dirs = platform::add_saturating(at.sum_dirs, handed_up.dirs);
    // A node with nothing to hand up ends the climb, so an empty folder causes no visits to its
    // ancestors.
    if (at.parent == kNoNode || (handed_up.bytes == 0 && handed_up.files == 0 && handed_up.dirs == 0)) continue;
    noted_.push_back(handed_up);
    std::push_heap(noted_.begin(), noted_.end(), later);
  }
  return visited;
}

// Rows show the sums as of the last addition. `denied` and `timed_out` stay unset when false,
// whereas `done` is given either way.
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
