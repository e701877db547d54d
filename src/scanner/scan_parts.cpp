#include "scanner/scan_parts.h"

#include <algorithm>

#include "platform/text/counts.h"

namespace scanner {
namespace {

using namespace std::chrono_literals;

// Figures are added at the latest once as many folders have been noted as a
// quarter of the nodes the last addition visited...
constexpr std::size_t kFewestNoted = 64;
constexpr std::size_t kVisitsPerNoted = 4;
// ...or after this long, once the last addition is ten times as far back as it took.
constexpr auto kLongestLag = 500ms;
constexpr int kLagPerAdditionTime = 10;

}  // namespace

bool FigureSchedule::due(std::size_t noted, Clock::time_point now) const {
  if (noted == 0) return false;
  if (noted >= std::max(kFewestNoted, last_visited_ / kVisitsPerNoted)) return true;
  return now - last_ended_ >= std::max<Clock::duration>(kLongestLag, last_took_ * kLagPerAdditionTime);
}

void FigureSchedule::added(std::size_t visited, Clock::time_point began, Clock::time_point ended) {
  last_visited_ = visited;
  last_took_ = ended - began;
  last_ended_ = ended;
}

ScanParts::ScanParts(ListingSystem listing_system)
    : system(std::move(listing_system)), searches(platform::open_search_limit()) {}

std::string display_path(const ScanParts& parts, std::uint32_t id) {
  return id == 0 ? parts.root : parts.tree->tree.path_of(id);
}

void add_noted_figures(ScanParts& parts, bool now) {
  ScanTree& tree = parts.tree->tree;
  const Clock::time_point began = Clock::now();
  if (!now && !parts.figures.due(tree.noted_count(), began)) return;
  const std::size_t visited = tree.add_noted_figures();
  parts.figures.added(visited, began, Clock::now());
}

void add_noted_figures_locked(ScanParts& parts, bool now) {
  std::lock_guard lock(parts.tree->mutex);
  add_noted_figures(parts, now);
}

void finish_directories(ScanParts& parts, std::uint64_t count) {
  parts.pending.fetch_sub(count);
  parts.control->work_cv.notify_all();
}

bool pass_pause_gate(ScanParts& parts) {
  Control& control = *parts.control;
  std::unique_lock lock(control.pause_lock);
  if (control.paused && !control.cancelled.load()) {
    // A paused scan shows all it has merged.
    lock.unlock();
    add_noted_figures_locked(parts, true);
    lock.lock();
  }
  control.pause_cv.wait(lock, [&] { return !control.paused || control.cancelled.load(); });
  return !control.cancelled.load();
}

void add_saturating(std::atomic<std::uint64_t>& counter, std::uint64_t amount) {
  std::uint64_t seen = counter.load();
  while (!counter.compare_exchange_weak(seen, platform::add_saturating(seen, amount))) {
  }
}

}  // namespace scanner
