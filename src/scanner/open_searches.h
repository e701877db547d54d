#pragma once
// The searches one scan holds open, within the descriptors the process may
// hold: the root's for the whole scan, those of listed folders kept while
// their subfolders wait in the queue, and those its workers are using.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/listing/dir_search.h"

namespace scanner {

class OpenSearches {
 public:
  using Search = std::shared_ptr<platform::DirSearch>;

  // Bounds drawn from the number of descriptors the process may hold.
  explicit OpenSearches(std::size_t process_limit);
  OpenSearches(const OpenSearches&) = delete;
  OpenSearches& operator=(const OpenSearches&) = delete;

  // Counts a search about to be started as open, so that a worker waiting
  // for room knows that it will be closed. Returns the number of searches
  // closed so far.
  std::uint64_t opening();
  // Takes over the search started after opening(), counted as open until its
  // last holder lets go; null, and no longer counted, when it did not start.
  Search opened(std::unique_ptr<platform::DirSearch> search);

  // The root's search, kept for the whole scan.
  void set_root(Search search);
  Search root() const;

  // Keeps the search of listed folder `id` until `children` subfolders have
  // been taken; false when as many are kept as the bound allows.
  bool keep(std::uint32_t id, const Search& search, std::size_t children);
  // The kept search of folder `id` for opening one of its subfolders, or
  // null when it is not kept.
  Search take(std::uint32_t id);

  // How many searches a worker keeps open on its way down one branch.
  std::size_t branch_window() const { return branch_window_.load(); }

  // Called after an open, begun when `closes_seen` searches had been closed,
  // failed for want of descriptors, by a worker that holds `held` counted
  // searches it cannot let go and keeps to a branch window of `window_kept`.
  // Makes room by closing kept searches or by narrowing the branch window
  // (the caller then closes what lies outside it), or waits until a search
  // has been closed since or the window narrowed. False when nothing the scan
  // holds can be closed any more (every search is held by a worker waiting
  // for room, or the descriptors are held elsewhere) or the scan is cancelled.
  bool make_room(std::size_t held, std::uint64_t closes_seen, std::size_t window_kept,
                 const std::atomic<bool>& cancelled);

 private:
  struct Kept {
    Search search;
    std::size_t children_left;
  };

  void closed();

  // Declared first: kept and root searches report their closing to them.
  mutable std::mutex mutex_;
  std::condition_variable closed_cv_;
  std::size_t open_ = 0;             // counted searches open or being opened
  std::size_t held_by_waiters_ = 0;  // of those, held by workers waiting in make_room
  std::size_t held_for_good_ = 0;    // of those, the root's
  std::uint64_t closes_ = 0;
  std::size_t kept_bound_;
  std::atomic<std::size_t> branch_window_;
  std::unordered_map<std::uint32_t, Kept> kept_;
  Search root_;
};

}  // namespace scanner
