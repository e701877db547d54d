#include "scanner/open_searches.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "scanner/scan.h"

namespace scanner {
namespace {

// Most searches kept for the queue, whatever the process may hold.
constexpr std::size_t kMostKept = 128;
// Most searches one worker keeps open on its way down a branch.
constexpr std::size_t kWidestBranchWindow = 16;
constexpr auto kRoomWait = std::chrono::milliseconds(50);

// A scan takes a quarter of the process's descriptors: half of that for the
// kept searches, half for the workers' branches.
std::size_t scan_budget(std::size_t process_limit) { return process_limit / 4; }

}  // namespace

OpenSearches::OpenSearches(std::size_t process_limit)
    : kept_bound_(std::min(kMostKept, scan_budget(process_limit) / 2)),
      branch_window_(std::clamp<std::size_t>(scan_budget(process_limit) / 2 / kWorkerCount, 1, kWidestBranchWindow)) {}

std::uint64_t OpenSearches::opening() {
  std::lock_guard lock(mutex_);
  ++open_;
  return closes_;
}

OpenSearches::Search OpenSearches::opened(std::unique_ptr<platform::DirSearch> search) {
  if (!search) {
    {
      std::lock_guard lock(mutex_);
      --open_;
    }
    closed_cv_.notify_all();
    return nullptr;
  }
  return Search(search.release(), [this](platform::DirSearch* closing) {
    delete closing;
    closed();
  });
}

void OpenSearches::closed() {
  {
    std::lock_guard lock(mutex_);
    --open_;
    ++closes_;
  }
  closed_cv_.notify_all();
}

void OpenSearches::set_root(Search search) {
  std::lock_guard lock(mutex_);
  root_ = std::move(search);
  held_for_good_ = 1;
}

OpenSearches::Search OpenSearches::root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

bool OpenSearches::keep(std::uint32_t id, const Search& search, std::size_t children) {
  std::lock_guard lock(mutex_);
  if (kept_.size() >= kept_bound_) return false;
  kept_.emplace(id, Kept{search, children});
  return true;
}

OpenSearches::Search OpenSearches::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  const auto found = kept_.find(id);
  if (found == kept_.end()) return nullptr;
  Search search = found->second.search;
  if (--found->second.children_left == 0) kept_.erase(found);
  return search;
}

bool OpenSearches::make_room(std::size_t held, std::uint64_t closes_seen, std::size_t window_kept,
                             const std::atomic<bool>& cancelled) {
  std::unique_lock lock(mutex_);
  held_by_waiters_ += held;
  closed_cv_.notify_all();
  bool room = false;
  for (;;) {
    // Room was made since the open began, or the window narrowed since this
    // worker kept to it: try again.
    if (closes_ != closes_seen || branch_window_.load() < window_kept) {
      room = true;
    } else if (!kept_.empty()) {
      // Their subfolders open below the root instead, by their paths.
      kept_bound_ = kept_.size() / 2;
      std::vector<Search> evicted;
      while (kept_.size() > kept_bound_) {
        evicted.push_back(std::move(kept_.begin()->second.search));
        kept_.erase(kept_.begin());
      }
      lock.unlock();
      evicted.clear();  // closed as their last holders let go
      lock.lock();
      room = true;
    } else if (branch_window_.load() > 1) {
      branch_window_.store(branch_window_.load() / 2);
      room = true;
    } else if (cancelled.load() || open_ <= held_by_waiters_ + held_for_good_) {
      // Every search the scan holds is held by a worker waiting for room.
      room = false;
    } else {
      closed_cv_.wait_for(lock, kRoomWait);
      continue;
    }
    break;
  }
  held_by_waiters_ -= held;
  closed_cv_.notify_all();
  return room;
}

}  // namespace scanner
