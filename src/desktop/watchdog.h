#pragma once
// The heartbeat watchdog: while a scan handle is held and the main window is
// visible, it logs once when the main page's heartbeat has been silent for
// more than 8000 ms and once when it is fresh again. It changes nothing else.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "shell/app.h"

namespace zov_app {

inline constexpr std::chrono::seconds kWatchdogPeriod{2};
inline constexpr std::uint64_t kMaxHeartbeatSilenceMs = 8000;

struct WatchdogCells {
  std::shared_ptr<std::atomic<bool>> stall;               // a stall is reported; only the watchdog uses it
  std::shared_ptr<std::atomic<std::uint64_t>> heartbeat;  // ms since 1970 of the last heartbeat, 0 before
};

// Wall-clock milliseconds since 1970.
using MillisClock = std::function<std::uint64_t()>;

// One check. The stall flag is swapped before a line is written, so it
// changes also when the log filter drops the line.
void watchdog_check(shell::App& app, std::atomic<bool>& stall, const std::atomic<std::uint64_t>& heartbeat,
                    const MillisClock& now);

// Checks after each `pause`, forever.
[[noreturn]] void run_watchdog(shell::App& app, const WatchdogCells& cells, const MillisClock& now,
                               const std::function<void()>& pause);

// Runs the watchdog on a detached thread with the wall clock, checking every
// two seconds; a thread that cannot be started is a fatal stop.
void spawn_watchdog(const shell::AppHandle& app, WatchdogCells cells);

}  // namespace zov_app
