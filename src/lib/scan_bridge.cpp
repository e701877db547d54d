/*
 * Starts one scan of the command-line path at the first page load that finds both a path and a
 * live application. attach has to come first, since on_page_load locks the weak handle it stores,
 * and the shared flag then blocks later starts. The scan itself runs on a detached thread through
 * the stored starter.
 */
#include "lib/scan_bridge.h"

#include "commands/scan_commands.h"
#include "commands/states.h"
#include "lib/app_log.h"
#include "lib/detached_thread.h"

namespace zov_app {

void start_scan_with_states(const shell::AppHandle& app, const std::string& path) {
  const auto scans = app->state<commands::ScanState>();
  const auto epochs = app->state<commands::EpochState>();
  const auto trees = app->state<commands::TreeState>();
  // The call below dereferences all three states, so a missing one ends the start silently.
  if (!scans || !epochs || !trees) return;
  // A refusal ("路径不存在: ...") is neither logged nor shown here.
  [[maybe_unused]] const shell::Status started = commands::start_scan(app, *scans, *epochs, *trees, path);
}

ScanBridge::ScanBridge(const LaunchOptions& options, std::shared_ptr<std::atomic<bool>> fired, ScanStarter start)
    : path_(options.smoke_path ? options.smoke_path : options.autoscan_path),
      fired_(std::move(fired)),
      start_(std::move(start)) {}

void ScanBridge::attach(const shell::AppHandle& app) { app_ = app; }

void ScanBridge::on_page_load() {
  log(spdlog::level::info, "on_page_load fired (autoscan bridge)");
  if (!path_) return;
  shell::AppHandle app = app_.lock();
  if (!app) return;
  // Tested last, because the exchange also sets the flag: an earlier return must leave it free for
  // a later page load.
  if (fired_->exchange(true)) return;
  spawn_detached([app = std::move(app), path = *path_, start = start_] { start(app, path); });
}

}  // namespace zov_app
