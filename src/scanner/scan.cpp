#include "scanner/scan.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files/paths.h"
#include "platform/listing/hard_link.h"
#include "platform/process/process.h"
#include "scanner/lister.h"

namespace scanner {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kWorkerIdleWait = 50ms;
constexpr auto kWatcherWait = 100ms;
constexpr auto kProgressInterval = 200ms;
constexpr std::uint64_t kProgressLogEvery = 25;
constexpr const char* kScanLogTarget = "zov_app::scan";

// At most this many searches stay open, whatever the size of the tree.
constexpr std::size_t kMaxOpenParents = 128;

// Searches of listed folders kept open while their subfolders wait to be
// listed, so that each subfolder opens below its parent: at a cost that does
// not grow with its depth, and never through a link put in its place.
class OpenParents {
 public:
  // Keeps the search of folder `id` until `children` subfolders have been
  // taken; drops it when the bound is reached.
  void keep(std::uint32_t id, std::unique_ptr<platform::DirSearch> search, std::size_t children);
  // The search of folder `id` for opening one of its subfolders, or null
  // when it is not kept.
  std::shared_ptr<platform::DirSearch> take(std::uint32_t id);

 private:
  struct Kept {
    std::shared_ptr<platform::DirSearch> search;
    std::size_t children_left;
  };
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, Kept> kept_;
};

void OpenParents::keep(std::uint32_t id, std::unique_ptr<platform::DirSearch> search, std::size_t children) {
  if (!search || children == 0) return;
  std::lock_guard lock(mutex_);
  if (kept_.size() >= kMaxOpenParents) return;
  kept_.emplace(id, Kept{std::move(search), children});
}

std::shared_ptr<platform::DirSearch> OpenParents::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  const auto found = kept_.find(id);
  if (found == kept_.end()) return nullptr;
  std::shared_ptr<platform::DirSearch> search = found->second.search;
  if (--found->second.children_left == 0) kept_.erase(found);
  return search;
}

// What the scan's threads share.
struct ScanParts {
  explicit ScanParts(ListingSystem listing_system) : system(std::move(listing_system)) {}
  ListingSystem system;
  std::shared_ptr<Control> control;
  WorkQueue queue;
  std::atomic<std::uint64_t> pending{0};
  std::mutex cur_path_lock;
  std::uint32_t cur_id = kNoNode;  // the folder taken last, guarded by cur_path_lock
  std::shared_ptr<SharedTree> tree;
  // The root's search stays open for the whole scan: a folder whose parent is
  // no longer open opens below it.
  std::shared_ptr<platform::DirSearch> root_search;
  OpenParents open_parents;
  platform::HardLinksMet hard_links;
  std::string root;  // display form of node 0's path
  std::uint64_t epoch = 0;
  Clock::time_point started;
};

// What a worker keeps of one listing: the file totals and the plain subfolders.
struct ListingTotals {
  std::uint64_t file_bytes = 0;
  std::uint64_t file_count = 0;
  std::uint64_t reparse_count = 0;
  std::vector<std::string> subdirs;
  ListingFlags flags;
};

// The display text of folder `id`.
std::string display_path(const ScanParts& parts, std::uint32_t id) {
  return id == 0 ? parts.root : parts.tree->tree.path_of(id);
}

// Starts the search of folder `id`: below its parent's search while that is
// kept, else below the root's, else by its path.
SearchOpener search_opener(ScanParts& parts, std::uint32_t id) {
  platform::DirSearchApi& api = *parts.system.search;
  if (id == 0 || !api.searches_below() || !parts.root_search) {
    return [&api, pattern = platform::search_pattern(display_path(parts, id))](platform::FoundEntry& entry) {
      return api.first(pattern, entry);
    };
  }
  // Names and parents never change once a node exists: read without the tree's mutex.
  const TreeNode& node = parts.tree->tree.node(id);
  if (std::shared_ptr<platform::DirSearch> parent = parts.open_parents.take(node.parent)) {
    return [&api, parent = std::move(parent), name = node.name()](platform::FoundEntry& entry) {
      return api.first_below(*parent, name, entry);
    };
  }
  return [&api, root = parts.root_search, relative = parts.tree->tree.path_below_root(id, platform::kSeparator)](
             platform::FoundEntry& entry) { return api.first_below(*root, relative, entry); };
}

// A file with several names counts at the first name the scan meets.
ListingTotals list_and_total(ScanParts& parts, std::uint32_t id, VisitedListing& visited) {
  ListingTotals totals;
  const auto visit = [&](ChildBrief&& entry, const std::optional<platform::HardLink>& hard_link) {
    if (!entry.is_dir) {
      if (hard_link && !parts.hard_links.first_meeting(*hard_link)) return;
      totals.file_bytes += entry.size;
      totals.file_count += 1;
    } else if (entry.is_reparse) {
      totals.reparse_count += 1;
    } else {
      totals.subdirs.push_back(std::move(entry.name));
    }
  };
  visited = visit_search(search_opener(parts, id), parts.control->cancelled, parts.system, visit);
  totals.flags = visited.flags;
  return totals;
}

// Keeps the search of a listed folder for opening its subfolders.
void keep_search(ScanParts& parts, std::uint32_t id, std::unique_ptr<platform::DirSearch> search,
                 std::size_t children) {
  if (!parts.system.search->searches_below()) return;
  if (id == 0) {
    parts.root_search = std::move(search);
  } else {
    parts.open_parents.keep(id, std::move(search), children);
  }
}

void finish_directory(ScanParts& parts) {
  parts.pending.fetch_sub(1);
  parts.control->work_cv.notify_all();
}

void wait_for_work(Control& control, std::chrono::milliseconds timeout) {
  std::unique_lock lock(control.work_lock);
  control.work_cv.wait_for(lock, timeout);
}

// Waits while paused; false when the scan is cancelled.
bool pass_pause_gate(Control& control) {
  std::unique_lock lock(control.pause_lock);
  control.pause_cv.wait(lock, [&] { return !control.paused || control.cancelled.load(); });
  return !control.cancelled.load();
}

std::optional<std::uint32_t> take_front(WorkQueue& queue) {
  std::lock_guard lock(queue.lock);
  if (queue.ids.empty()) return std::nullopt;
  const std::uint32_t id = queue.ids.front();
  queue.ids.pop_front();
  return id;
}

// Creates the children, marks the node done and adds its totals up the chain.
std::vector<std::uint32_t> merge_listing(ScanParts& parts, std::uint32_t id, const ListingTotals& totals) {
  std::vector<std::uint32_t> children;
  children.reserve(totals.subdirs.size());
  std::lock_guard lock(parts.tree->mutex);
  ScanTree& tree = parts.tree->tree;
  for (const std::string& name : totals.subdirs) children.push_back(tree.create(name, id));
  TreeNode& node = tree.node(id);
  node.done = true;
  node.denied = totals.flags.denied;
  node.timed_out = totals.flags.timed_out;
  node.own_bytes = totals.file_bytes;
  node.own_files = totals.file_count;
  node.own_dirs = totals.subdirs.size() + totals.reparse_count;
  tree.add_to_sums(id, node.own_bytes, node.own_files, node.own_dirs);
  return children;
}

void list_directory(ScanParts& parts, std::uint32_t id) {
  Control& control = *parts.control;
  {
    std::lock_guard lock(parts.cur_path_lock);
    parts.cur_id = id;
  }
  VisitedListing visited;
  const ListingTotals totals = list_and_total(parts, id, visited);
  if (totals.flags.cancelled) {
    finish_directory(parts);
    return;
  }
  const std::vector<std::uint32_t> children = merge_listing(parts, id, totals);
  control.bytes.fetch_add(totals.file_bytes);
  control.files.fetch_add(totals.file_count);
  control.dirs.fetch_add(totals.subdirs.size() + totals.reparse_count + 1);
  control.done_dirs.fetch_add(1);
  if (!control.cancelled.load() && !children.empty()) {
    // Kept before the children are queued, so that a worker taking one finds it.
    keep_search(parts, id, std::move(visited.search), children.size());
    std::lock_guard lock(parts.queue.lock);
    parts.queue.ids.insert(parts.queue.ids.end(), children.begin(), children.end());
    parts.pending.fetch_add(children.size());
    control.total_dirs.fetch_add(children.size());
  }
  finish_directory(parts);
}

void run_worker(const std::shared_ptr<ScanParts>& parts) {
  Control& control = *parts->control;
  for (;;) {
    if (control.cancelled.load() || !pass_pause_gate(control)) return;
    const std::optional<std::uint32_t> id = take_front(parts->queue);
    if (!id) {
      if (parts->pending.load() == 0) return;
      wait_for_work(control, kWorkerIdleWait);
      continue;
    }
    list_directory(*parts, *id);
  }
}

// The display text of the folder taken last; the caller holds cur_path_lock.
std::string cur_path(const ScanParts& parts) {
  return parts.cur_id == kNoNode ? std::string() : display_path(parts, parts.cur_id);
}

bool scan_finished(ScanParts& parts) { return queue_empty(parts.queue) && parts.pending.load() == 0; }

void log_progress(ScanParts& parts) {
  const auto logger = spdlog::get(kScanLogTarget);
  if (!logger || !logger->should_log(spdlog::level::info)) return;
  Control& control = *parts.control;
  std::uint32_t nodes;
  {
    std::lock_guard lock(parts.tree->mutex);
    nodes = parts.tree->tree.size();
  }
  std::lock_guard lock(parts.cur_path_lock);
  logger->info("progress bytes={} files={} dirs={} done_dirs={}/{} tree_nodes={} rss_mb={} cur={}",
               control.bytes.load(), control.files.load(), control.dirs.load(), control.done_dirs.load(),
               control.total_dirs.load(), nodes, rss_mb(), cur_path(parts));
}

void send_progress(ScanParts& parts, const EventSender& events) {
  Control& control = *parts.control;
  ProgressEvent progress;
  progress.bytes = control.bytes.load();
  progress.files = control.files.load();
  progress.dirs = control.dirs.load();
  progress.epoch = parts.epoch;
  std::lock_guard lock(parts.cur_path_lock);
  progress.cur = cur_path(parts);
  progress.done_dirs = control.done_dirs.load();
  progress.total_dirs = control.total_dirs.load();
  events.send(Event{std::move(progress)});
}

void run_progress_reporter(const std::shared_ptr<ScanParts>& parts, const EventSender& events) {
  for (std::uint64_t cycle = 1;; ++cycle) {
    if (parts->control->cancelled.load() || scan_finished(*parts)) return;
    if (cycle == 1 || cycle % kProgressLogEvery == 0) log_progress(*parts);
    send_progress(*parts, events);
    std::this_thread::sleep_for(kProgressInterval);
  }
}

void send_done(ScanParts& parts, const EventSender& events, bool cancelled) {
  Control& control = *parts.control;
  DoneEvent done;
  done.bytes = control.bytes.load();
  done.files = control.files.load();
  done.dirs = control.dirs.load();
  done.elapsed_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - parts.started).count());
  done.epoch = parts.epoch;
  done.cancelled = cancelled;
  events.send(Event{done});
}

void run_completion_watcher(const std::shared_ptr<ScanParts>& parts, const EventSender& events) {
  Control& control = *parts->control;
  bool cancelled = true;
  while (!control.cancelled.load()) {
    if (scan_finished(*parts)) {
      // A cancel that came before the last listing ended left its children
      // unqueued: the work ran out, yet the tree is not whole.
      cancelled = control.cancelled.load();
      break;
    }
    wait_for_work(control, kWatcherWait);
  }
  send_done(*parts, events, cancelled);
}

template <typename Body>
void start_detached(Body body) {
  std::thread(std::move(body)).detach();
}

}  // namespace

void ScanHandle::set_paused(bool paused) {
  {
    std::lock_guard lock(control_->pause_lock);
    control_->paused = paused;
  }
  control_->pause_cv.notify_all();
}

void ScanHandle::cancel() {
  control_->cancelled.store(true);
  control_->work_cv.notify_all();
  { std::lock_guard lock(control_->pause_lock); }
  control_->pause_cv.notify_all();
}

bool queue_empty(WorkQueue& queue) {
  std::lock_guard lock(queue.lock);
  return queue.ids.empty();
}

std::shared_ptr<ScanHandle> start(const std::string& root_path, const EventSender& events,
                                  std::shared_ptr<SharedTree> tree, std::uint64_t epoch) {
  return start(root_path, events, std::move(tree), epoch, system_listing());
}

std::shared_ptr<ScanHandle> start(const std::string& root_path, const EventSender& events,
                                  std::shared_ptr<SharedTree> tree, std::uint64_t epoch, ListingSystem system) {
  auto parts = std::make_shared<ScanParts>(std::move(system));
  parts->control = std::make_shared<Control>();
  parts->tree = std::move(tree);
  parts->root = platform::scan_root(root_path);
  parts->epoch = epoch;
  auto handle = std::make_shared<ScanHandle>(parts->control);

  parts->started = Clock::now();
  events.send(Event{StartEvent{parts->root, epoch}});
  parts->queue.ids.push_back(0);
  parts->pending.store(1);

  bool watcher_started = false;
  try {
    for (int i = 0; i < kWorkerCount; ++i) start_detached([parts] { run_worker(parts); });
    start_detached([parts, events] { run_progress_reporter(parts, events); });
    start_detached([parts, events] { run_completion_watcher(parts, events); });
    watcher_started = true;
  } catch (const std::system_error& error) {
    // Without all its threads the scan cannot finish: end it as cancelled.
    spdlog::error("scan threads could not be started: {}", error.what());
    handle->cancel();
    if (!watcher_started) send_done(*parts, events, true);
  }
  return handle;
}

std::uint64_t rss_mb() { return platform::working_set_bytes() >> 20; }

}  // namespace scanner
