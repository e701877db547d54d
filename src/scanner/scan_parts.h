#pragma once
// What the threads of one scan share, and the steps of the scan's threads
// that its files have in common.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/listing/hard_link.h"
#include "scanner/lister.h"
#include "scanner/open_searches.h"
#include "scanner/scan.h"
#include "scanner/scan_tree.h"

namespace scanner {

using Clock = std::chrono::steady_clock;

// When the figures noted in the tree are added up its parent chains: often
// enough that the sums follow the scan closely, seldom enough that the
// additions, which reach every ancestor of the nodes added, stay a small
// share of the work however deep the tree. Guarded by the tree's mutex.
class FigureSchedule {
 public:
  bool due(std::size_t noted, Clock::time_point now) const;
  // After an addition that visited `visited` nodes from `began` to `ended`.
  void added(std::size_t visited, Clock::time_point began, Clock::time_point ended);

 private:
  std::size_t last_visited_ = 0;
  Clock::duration last_took_{};
  Clock::time_point last_ended_{};
};

struct ScanParts {
  explicit ScanParts(ListingSystem listing_system);

  ListingSystem system;
  std::shared_ptr<Control> control;
  WorkQueue queue;
  std::atomic<std::uint64_t> pending{0};
  std::mutex cur_path_lock;
  std::uint32_t cur_id = kNoNode;  // the folder taken last, guarded by cur_path_lock
  std::shared_ptr<SharedTree> tree;
  FigureSchedule figures;  // guarded by the tree's mutex
  OpenSearches searches;
  platform::HardLinksMet hard_links;
  std::string root;  // display form of node 0's path
  std::uint64_t epoch = 0;
  Clock::time_point started;
};

// The display text of folder `id`.
std::string display_path(const ScanParts& parts, std::uint32_t id);

// Adds the figures noted in the tree up their parent chains: when they are
// due, or at once with `now`. The caller holds the tree's mutex.
void add_noted_figures(ScanParts& parts, bool now);
// The same, taking the tree's mutex.
void add_noted_figures_locked(ScanParts& parts, bool now);

// Marks `count` directories as no longer queued or being listed.
void finish_directories(ScanParts& parts, std::uint64_t count = 1);

// Waits while the scan is paused, its noted figures added first; false when
// the scan is cancelled.
bool pass_pause_gate(ScanParts& parts);

// Adds to a counter, stopping at the largest value.
void add_saturating(std::atomic<std::uint64_t>& counter, std::uint64_t amount);

}  // namespace scanner
