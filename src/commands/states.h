#pragma once
// The managed states the commands share, each registered once with the shell,
// and the latest scan's tree asked for by epoch.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "scanner/scan.h"
#include "scanner/scan_tree.h"
#include "shell/result.h"

namespace commands {

// The handle of the last started scan, kept until `cancel_scan` or the next `start_scan`.
struct ScanState {
  std::mutex mutex;
  std::shared_ptr<scanner::ScanHandle> handle;  // guarded by mutex
  // Held through a whole `start_scan`, so that overlapping starts (the page
  // and the command-line bridge) cannot leave a started scan unheld and
  // beyond cancelling, nor the latest tree older than the held scan.
  // Taken before any other lock.
  std::mutex start_mutex;
};

// The last scan epoch handed out; the first scan gets 1.
struct EpochState {
  std::atomic<std::uint64_t> last{0};
};

struct LatestTree {
  std::uint64_t epoch = 0;
  std::shared_ptr<scanner::SharedTree> tree;
};

// The tree of the latest scan and its epoch; empty before the first scan.
struct TreeState {
  std::mutex mutex;
  std::optional<LatestTree> latest;  // guarded by mutex
  // Set while a report is being exported.
  std::atomic<bool> exporting{false};
};

// The latest tree when it belongs to the scan of `epoch`; otherwise
// "尚无扫描树（未开始扫描）" or "代次不匹配: 请求 {epoch} 当前 {latest}".
shell::Result<std::shared_ptr<scanner::SharedTree>> latest_tree_of_epoch(TreeState& tree_state, std::uint64_t epoch);

// Wall-clock milliseconds of the last `scan_heartbeat`, 0 while none has come;
// the cell is shared with the heartbeat watchdog.
struct HeartbeatState {
  std::shared_ptr<std::atomic<std::uint64_t>> last_ms = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// The `--exit-after-scan` option.
struct ExitAfterScan {
  bool enabled = false;
};

// True in a smoke run; the flag cell is shared with the application shell.
struct SmokeMode {
  std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace commands
