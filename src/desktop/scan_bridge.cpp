/*
 * Turns the first usable page load into a single scan of the path from the command line. The
 * constructor picks the path, attach supplies the application, and on_page_load then claims the
 * shared flag and runs the starter on a detached thread. The default starter looks up the three
 * scan states and hands them to the scan command.
 */
#include "desktop/scan_bridge.h"

#include "commands/scan_commands.h"
#include "commands/states.h"
#include "desktop/app_support.h"
#include "vy_kit/logging/log_panic.h"

namespace zov_app {

shell::Status start_scan_with_states(const shell::AppHandle& app, const std::string& path) {
  const auto scans = app->state<commands::ScanState>();
  const auto epochs = app->state<commands::EpochState>();
  const auto trees = app->state<commands::TreeState>();
  if (!scans || !epochs || !trees) return shell::Error{"the scan states are not registered"};
  return commands::start_scan(app, *scans, *epochs, *trees, path);
}

void stop_smoke_run(const std::string& reason) { vy_kit::fatal_stop("smoke run cannot run: " + reason); }

ScanBridge::ScanBridge(const LaunchOptions& options, std::shared_ptr<std::atomic<bool>> fired, ScanStarter start,
                       SmokeFailure fail_smoke)
    : path_(options.smoke_path ? options.smoke_path : options.autoscan_path),
      smoke_(options.smoke_path.has_value()),
      fired_(std::move(fired)),
      start_(std::move(start)),
      fail_smoke_(std::move(fail_smoke)) {}

void ScanBridge::attach(const shell::AppHandle& app) { app_ = app; }

void ScanBridge::on_page_load() {
  log(spdlog::level::info, "on_page_load fired (autoscan bridge)");
  if (!path_) return;
  shell::AppHandle app = app_.lock();
  if (!app) return;
  // Claimed only once the path and the application are known, so a page load that comes before
  // attach does not use up the one start. The exchange lets a single caller through when events
  // overlap.
  if (fired_->exchange(true)) return;
  // The lambda copies what it needs and holds a strong handle, so it never reads the bridge and
  // the application outlives the call to start.
  spawn_detached([app = std::move(app), path = *path_, start = start_, smoke = smoke_, fail_smoke = fail_smoke_] {
    // Outside a smoke run a refusal ("路径不存在: ...") is neither logged nor shown here.
    if (const shell::Status started = start(app, path); !started && smoke) fail_smoke(started.error());
  });
}

}  // namespace zov_app
