/*
 * Polls the heartbeat from a detached thread and logs the moments when it goes silent or comes
 * back during a scan. Each round pauses and then makes one check, and the shared stall flag
 * carries the reported state from one check to the next so that a long silence is logged once.
 */
#include "desktop/watchdog.h"

#include <thread>

#include "commands/scan_commands.h"
#include "commands/states.h"
#include "desktop/app_support.h"
#include "platform/time/local_time.h"

namespace zov_app {
namespace {

bool scan_handle_held(shell::App& app) {
  const auto scans = app.state<commands::ScanState>();
  return scans && commands::is_scanning(*scans);
}

// A failed question counts as hidden.
bool main_window_visible(shell::App& app) {
  const shell::WindowHandle main = app.get_window("main");
  if (!main) return false;
  const shell::Result<bool> visible = main->is_visible();
  return visible && visible.value();
}

}  // namespace

void watchdog_check(shell::App& app, std::atomic<bool>& stall, const std::atomic<std::uint64_t>& heartbeat,
                    const MillisClock& now) {
  if (!scan_handle_held(app)) {
    // The end of a scan clears the flag without a recovery line, so the next scan can report a
    // stall of its own.
    stall.store(false);
    return;
  }
  // While the window is hidden the flag keeps its value, and a stall reported earlier can still be
  // logged as recovered later.
  if (!main_window_visible(app)) return;
  const std::uint64_t last = heartbeat.load();
  if (last == 0) return;
  const std::uint64_t current = now();
  // A clock set back gives age 0 instead of wrapping to a huge unsigned number. With last at 1000,
  // a current time of 9000 gives 8000 and still counts as fresh, while 9001 counts as a stall.
  const std::uint64_t age = current > last ? current - last : 0;
  if (age > kMaxHeartbeatSilenceMs) {
    if (!stall.exchange(true)) {
      log(spdlog::level::err, "webview heartbeat lost {}ms — 渲染进程疑似崩溃/冻结(扫描中心跳对账)", age);
    }
  } else if (stall.exchange(false)) {
    log(spdlog::level::info, "webview heartbeat recovered (静默 {}ms 后恢复)", age);
  }
}

void run_watchdog(shell::App& app, const WatchdogCells& cells, const MillisClock& now,
                  const std::function<void()>& pause) {
  for (;;) {
    // Pausing first puts the initial check one full period after the start.
    pause();
    watchdog_check(app, *cells.stall, *cells.heartbeat, now);
  }
}

void spawn_watchdog(const shell::AppHandle& app, WatchdogCells cells) {
  // The captured handle and cells belong to the thread, and since the loop has no end they stay
  // alive as long as it runs.
  spawn_detached([app, cells = std::move(cells)] {
    run_watchdog(*app, cells, platform::now_ms, [] { std::this_thread::sleep_for(kWatchdogPeriod); });
  });
}

}  // namespace zov_app
