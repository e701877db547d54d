/*
 * Runs a scan from its start event to its done event on detached threads that share one ScanParts.
 * Workers take folder ids from the queue until it is empty and `pending`, the count of folders
 * queued or being listed, is zero. Meanwhile a reporter sends the running totals, and a watcher
 * sends the done event once the work has run out or the scan is cancelled. The `cancelled` flag in
 * Control stops a scan early, set through the handle or by a thread that ran out of memory.
 */
#include "scanner/scan.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/files/paths.h"
#include "platform/process/process.h"
#include "scanner/folder_work.h"
#include "scanner/scan_parts.h"

namespace scanner {
namespace {

using namespace std::chrono_literals;

constexpr auto kWorkerIdleWait = 50ms;
constexpr auto kWatcherWait = 100ms;
constexpr auto kProgressInterval = 200ms;
// In cycles of kProgressInterval: 25 cycles of 200 ms make about five seconds between log lines.
constexpr std::uint64_t kProgressLogEvery = 25;
constexpr const char* kScanLogTarget = "zov_app::scan";

// May return on a notification, on the timeout or spuriously, so callers check their state again.
// The timeout also covers a notification sent just before the wait, as finish_directories notifies
// without holding work_lock.
void wait_for_work(Control& control, std::chrono::milliseconds timeout) {
  std::unique_lock lock(control.work_lock);
  control.work_cv.wait_for(lock, timeout);
}

// Tests and pops under one lock, so two workers cannot get the same id. `pending` still counts the
// folder until finish_directories is called for it.
std::optional<std::uint32_t> take_front(WorkQueue& queue) {
  std::lock_guard lock(queue.lock);
  if (queue.ids.empty()) return std::nullopt;
  const std::uint32_t id = queue.ids.front();
  queue.ids.pop_front();
  return id;
}

// The flag is set first, then pause_lock is taken and released: a worker that read the flag as
// unset inside the pause gate has by then begun its wait, so the notification reaches it. That
// wait has no timeout to make up for a missed one.
void cancel_scan(Control& control) {
  control.cancelled.store(true);
  control.work_cv.notify_all();
  { std::lock_guard lock(control.pause_lock); }
  control.pause_cv.notify_all();
}

void work(ScanParts& parts) {
  Control& control = *parts.control;
  for (;;) {
    if (control.cancelled.load() || !pass_pause_gate(parts)) return;
    const std::optional<std::uint32_t> id = take_front(parts.queue);
    if (!id) {
      // An empty queue alone is no reason to leave: a folder another worker is listing may still
      // bring children to queue.
      if (parts.pending.load() == 0) return;
      wait_for_work(control, kWorkerIdleWait);
      continue;
    }
    work_on_queued(parts, *id);
  }
}

// A worker that cannot allocate ends the scan as a cancel; the program goes on.
void run_worker(const std::shared_ptr<ScanParts>& parts) {
  try {
    work(*parts);
  } catch (const std::bad_alloc& error) {
    spdlog::error("scan worker out of memory, scan cancelled: {}", error.what());
    cancel_scan(*parts->control);
  }
  // Runs after a normal end and after a failed allocation alike; `true` skips the schedule, so
  // figures noted so far do not stay behind.
  add_noted_figures_locked(*parts, true);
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

void report_progress(ScanParts& parts, const EventSender& events) {
  for (std::uint64_t cycle = 1;; ++cycle) {
    if (parts.control->cancelled.load() || scan_finished(parts)) return;
    // Figures noted while no worker merged anything are not held back for long.
    add_noted_figures_locked(parts, false);
    if (cycle == 1 || cycle % kProgressLogEvery == 0) log_progress(parts);
    send_progress(parts, events);
    std::this_thread::sleep_for(kProgressInterval);
  }
}

void run_progress_reporter(const std::shared_ptr<ScanParts>& parts, const EventSender& events) {
  try {
    report_progress(*parts, events);
  } catch (const std::bad_alloc& error) {
    spdlog::error("scan progress out of memory, scan cancelled: {}", error.what());
    cancel_scan(*parts->control);
  }
}

void send_done(ScanParts& parts, const EventSender& events, bool cancelled) {
  Control& control = *parts.control;
  DoneEvent done;
  done.bytes = control.bytes.load();
  done.files = control.files.load();
  done.dirs = control.dirs.load();
  // Measured on the steady clock from start(), time spent paused included.
  done.elapsed_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - parts.started).count());
  done.epoch = parts.epoch;
  done.cancelled = cancelled;
  events.send(Event{done});
}

void run_completion_watcher(const std::shared_ptr<ScanParts>& parts, const EventSender& events) {
  Control& control = *parts->control;
  // Stays true if the loop ends by its own condition; only finding the work finished can change
  // it.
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
  add_noted_figures_locked(*parts, true);
  send_done(*parts, events, cancelled);
}

// Nothing joins these threads, so `body` must own what it uses; the callers capture the shared
// parts and the events by value.
template <typename Body>
void start_detached(Body body) {
  std::thread(std::move(body)).detach();
}

}  // namespace

// Changing `paused` under pause_lock keeps a worker from missing a resume between its check and
// its wait. A pause takes effect when a worker next reaches pass_pause_gate.
void ScanHandle::set_paused(bool paused) {
  {
    std::lock_guard lock(control_->pause_lock);
    control_->paused = paused;
  }
  control_->pause_cv.notify_all();
}

void ScanHandle::cancel() { cancel_scan(*control_); }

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
  // Counts the queued root. Were it still zero when the threads start, a worker finding the queue
  // empty would leave, and finishing the root would wrap the count below zero.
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
    // Workers already running see the flag and leave; with no watcher to send the done event, it
    // is sent here.
    handle->cancel();
    if (!watcher_started) send_done(*parts, events, true);
  }
  return handle;
}

std::uint64_t rss_mb() { return platform::working_set_bytes() >> 20; }

}  // namespace scanner
