#pragma once
// The scan engine: measures a folder tree into a shared tree while it sends
// progress events. One scan: eight workers list directories into the tree, a
// progress reporter and a completion watcher send the events.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "scanner/event_channel.h"
#include "scanner/lister.h"
#include "scanner/scan_tree.h"

namespace scanner {

inline constexpr int kWorkerCount = 8;

// Shared control block of one scan.
struct Control {
  std::mutex pause_lock;
  bool paused = false;  // guarded by pause_lock
  std::condition_variable pause_cv;
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<std::uint64_t> files{0};
  std::atomic<std::uint64_t> dirs{0};
  std::atomic<std::uint64_t> done_dirs{0};
  std::atomic<std::uint64_t> total_dirs{1};
  std::condition_variable work_cv;
  std::mutex work_lock;
  std::atomic<bool> cancelled{false};
};

class ScanHandle {
 public:
  explicit ScanHandle(std::shared_ptr<Control> control) : control_(std::move(control)) {}

  void set_paused(bool paused);
  void cancel();
  const Control& control() const { return *control_; }

 private:
  std::shared_ptr<Control> control_;
};

// Directories waiting to be listed, by node id (the path comes from the tree).
struct WorkQueue {
  std::mutex lock;
  std::deque<std::uint32_t> ids;
};

bool queue_empty(WorkQueue& queue);

// Starts a scan of `root_path` into `tree`, whose node 0 is the root. Sends
// the start event before it returns.
std::shared_ptr<ScanHandle> start(const std::string& root_path, const EventSender& events,
                                  std::shared_ptr<SharedTree> tree, std::uint64_t epoch);
// The same against a substitute file system; `system` must outlive the scan's threads.
std::shared_ptr<ScanHandle> start(const std::string& root_path, const EventSender& events,
                                  std::shared_ptr<SharedTree> tree, std::uint64_t epoch, ListingSystem system);

// The process's working set in whole MiB, 0 when it cannot be read.
std::uint64_t rss_mb();

}  // namespace scanner
