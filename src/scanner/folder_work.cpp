#include "scanner/folder_work.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/paths.h"
#include "platform/text/counts.h"
#include "platform/text/error_codes.h"

namespace scanner {
namespace {

using Search = OpenSearches::Search;

// What a worker keeps of one listing: the file totals and the plain subfolders.
struct ListingTotals {
  std::uint64_t file_bytes = 0;
  std::uint64_t file_count = 0;
  std::uint64_t reparse_count = 0;
  std::vector<std::string> subdirs;
  ListingFlags flags;
};

// A listed folder whose subfolders the worker takes itself.
struct Branch {
  std::optional<platform::FolderKey> key;
  Search search;  // null while closed to keep the window
  std::vector<std::uint32_t> children;
  std::size_t next = 0;  // the first subfolder not taken yet

  bool has_more() const { return next < children.size(); }
};

class FolderWork {
 public:
  explicit FolderWork(ScanParts& parts) : parts_(parts), api_(*parts.system.search) {}

  void run(std::uint32_t id) {
    take(id, kept_parent(id), true);
    walk_branches();
  }

 private:
  // The kept search of the parent of folder `id`, when there is one.
  Search kept_parent(std::uint32_t id) {
    if (id == 0 || !api_.searches_below()) return nullptr;
    // Names and parents never change once a node exists: read without the tree's mutex.
    return parts_.searches.take(parts_.tree->tree.node(id).parent);
  }

  // Lists folder `id` below `parent` (null: by its path), merges it and
  // places its subfolders. `parent_kept`: a kept search, which other workers
  // may hold as well; let go when descriptors run out.
  void take(std::uint32_t id, Search parent, bool parent_kept) {
    {
      std::lock_guard lock(parts_.cur_path_lock);
      parts_.cur_id = id;
    }
    Search search;
    const ListingTotals totals = list(id, parent, parent_kept, search);
    parent.reset();
    if (totals.flags.cancelled) {
      finish_directories(parts_);
      return;
    }
    std::vector<std::uint32_t> children = merge(id, totals);
    Control& control = *parts_.control;
    add_saturating(control.bytes, totals.file_bytes);
    control.files.fetch_add(totals.file_count);
    control.dirs.fetch_add(totals.subdirs.size() + totals.reparse_count + 1);
    control.done_dirs.fetch_add(1);
    if (!control.cancelled.load() && !children.empty()) place(id, std::move(search), std::move(children));
    finish_directories(parts_);
  }

  // A file with several names counts at the first name the scan meets.
  ListingTotals list(std::uint32_t id, Search& parent, bool parent_kept, Search& search) {
    ListingTotals totals;
    const auto visit = [&](ChildBrief&& entry, const std::optional<platform::HardLink>& hard_link) {
      if (!entry.is_dir) {
        if (hard_link && !parts_.hard_links.first_meeting(*hard_link)) return;
        totals.file_bytes = platform::add_saturating(totals.file_bytes, entry.size);
        totals.file_count += 1;
      } else if (entry.is_reparse) {
        totals.reparse_count += 1;
      } else {
        totals.subdirs.push_back(std::move(entry.name));
      }
    };
    platform::FoundEntry first;
    // The listing's time runs from the attempt that opens it, not from a wait for room.
    std::chrono::steady_clock::time_point started;
    const auto start = [&] {
      started = parts_.system.now();
      return open_once(id, parent.get(), first);
    };
    // A kept parent is let go rather than waited with: the folder then opens by its path.
    const auto let_go = [&] {
      if (!parent_kept || !parent) return false;
      parent.reset();
      return true;
    };
    const std::uint32_t error = open_with_room(0, search, start, let_go);
    totals.flags = visit_search(search.get(), error, first, started, parts_.control->cancelled, parts_.system, visit);
    return totals;
  }

  // Runs `start` into `search` again while it fails for want of descriptors
  // and room can be made: first by `let_go`, else by the scan, with the
  // worker holding its branches' searches and `held_besides` more. Returns
  // the error when it does not start.
  template <typename Start, typename LetGo>
  std::uint32_t open_with_room(std::size_t held_besides, Search& search, Start start, LetGo let_go) {
    for (;;) {
      const std::uint64_t closes_seen = parts_.searches.opening();
      platform::SearchStart started = start();
      search = parts_.searches.opened(std::move(started.search));
      if (search || started.error != platform::error_code::kTooManyOpenFiles) return started.error;
      if (let_go()) continue;
      const std::size_t held = open_branch_searches() + held_besides;
      if (!parts_.searches.make_room(held, closes_seen, window_kept_, parts_.control->cancelled)) {
        return started.error;
      }
      keep_window();
    }
  }

  // Below `parent` when given, else below the root's search by the path
  // from the root, else by the full path.
  platform::SearchStart open_once(std::uint32_t id, platform::DirSearch* parent, platform::FoundEntry& first) {
    const ScanTree& tree = parts_.tree->tree;
    if (id != 0 && api_.searches_below()) {
      if (parent != nullptr) return api_.first_below(*parent, tree.node(id).name(), first);
      if (const Search root = parts_.searches.root()) {
        return api_.first_below(*root, tree.path_below_root(id, platform::kSeparator), first);
      }
    }
    return api_.first(platform::search_pattern(display_path(parts_, id)), first);
  }

  // Marks the node done with its flags, creates its children and notes its figures.
  std::vector<std::uint32_t> merge(std::uint32_t id, const ListingTotals& totals) {
    std::vector<std::uint32_t> children;
    children.reserve(totals.subdirs.size());
    const std::uint64_t own_dirs = totals.subdirs.size() + totals.reparse_count;
    std::lock_guard lock(parts_.tree->mutex);
    ScanTree& tree = parts_.tree->tree;
    TreeNode& node = tree.node(id);
    node.done = true;
    node.denied = totals.flags.denied;
    node.timed_out = totals.flags.timed_out;
    for (const std::string& name : totals.subdirs) children.push_back(tree.create(name, id));
    if (totals.file_bytes != 0 || totals.file_count != 0 || own_dirs != 0) {
      tree.note_own_figures(id, totals.file_bytes, totals.file_count, own_dirs);
      add_noted_figures(parts_, false);
    }
    return children;
  }

  // Queues the subfolders of listed folder `id` with its search kept for
  // opening them, or, when no more searches may be kept, takes them itself.
  void place(std::uint32_t id, Search search, std::vector<std::uint32_t> children) {
    const std::size_t count = children.size();
    // Counted before any is taken, wherever they go: the scan cannot end meanwhile.
    parts_.pending.fetch_add(count);
    parts_.control->total_dirs.fetch_add(count);
    if (api_.searches_below() && search) {
      if (id == 0) {
        parts_.searches.set_root(std::move(search));
      } else if (!parts_.searches.keep(id, search, count)) {
        branches_.push_back(Branch{search->key(), std::move(search), std::move(children)});
        ++unfinished_;
        keep_window();
        return;
      }
    }
    // Kept before the children are queued, so that a worker taking one finds it.
    std::lock_guard lock(parts_.queue.lock);
    parts_.queue.ids.insert(parts_.queue.ids.end(), children.begin(), children.end());
  }

  void walk_branches() {
    while (!branches_.empty()) {
      if (parts_.control->cancelled.load() || !pass_pause_gate(parts_)) {
        drop_branches();
        return;
      }
      Branch& top = branches_.back();
      if (!top.has_more()) {
        leave_branch();
        continue;
      }
      const std::uint32_t child = top.children[top.next++];
      if (!top.has_more()) --unfinished_;
      // A copy: taking the child may add branches and move this one.
      take(child, top.search, false);
    }
  }

  // Leaves the branch on top once all below it is done, opening its parent
  // again from it when that was closed and has subfolders left, or further up.
  void leave_branch() {
    const Search left = std::move(branches_.back().search);
    branches_.pop_back();
    if (unfinished_ == 0) {
      branches_.clear();
      return;
    }
    Branch& up = branches_.back();
    if (!up.search && left && up.key) up.search = climb(*left, *up.key);
  }

  // The folder that holds the one `from` searches, when it is still the
  // folder `expected`; null otherwise, and its subfolders open by their paths.
  Search climb(platform::DirSearch& from, const platform::FolderKey& expected) {
    Search search;
    open_with_room(
        1, search, [&] { return api_.parent_of(from, expected); }, [] { return false; });
    return search;
  }

  // Closes the searches of branches outside the window below the top.
  void keep_window() {
    const std::size_t window = parts_.searches.branch_window();
    window_kept_ = window;
    if (branches_.size() <= window) return;
    for (std::size_t index = branches_.size() - window; index-- > 0 && branches_[index].search;) {
      branches_[index].search.reset();
    }
  }

  std::size_t open_branch_searches() const {
    std::size_t open = 0;
    for (const Branch& branch : branches_) open += branch.search ? 1 : 0;
    return open;
  }

  // After a cancel: the subfolders not taken stay in the tree, never listed.
  void drop_branches() {
    std::uint64_t untaken = 0;
    for (const Branch& branch : branches_) untaken += branch.children.size() - branch.next;
    branches_.clear();
    unfinished_ = 0;
    if (untaken != 0) finish_directories(parts_, untaken);
  }

  ScanParts& parts_;
  platform::DirSearchApi& api_;
  std::vector<Branch> branches_;
  std::size_t unfinished_ = 0;  // branches with subfolders not taken yet
  std::size_t window_kept_ = parts_.searches.branch_window();
};

}  // namespace

void work_on_queued(ScanParts& parts, std::uint32_t id) { FolderWork(parts).run(id); }

}  // namespace scanner
