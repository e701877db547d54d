#pragma once
// The page-load scan bridge: at the first page load of any webview, starts
// the scan of the path given on the command line, once per process.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/launch_options.h"
#include "shell/app.h"

namespace zov_app {

// Starts the scan of `path` as the page's `start_scan` command does.
using ScanStarter = std::function<shell::Status(const shell::AppHandle& app, const std::string& path)>;

// Ends a smoke run that cannot run, saying why.
using SmokeFailure = std::function<void(const std::string& reason)>;

// `commands::start_scan` with the application's scan, epoch and tree states.
shell::Status start_scan_with_states(const shell::AppHandle& app, const std::string& path);

// A fatal stop whose message says that the smoke run cannot run, and why.
[[noreturn]] void stop_smoke_run(const std::string& reason);

class ScanBridge {
 public:
  // The smoke path, when given, is scanned rather than the autoscan path.
  ScanBridge(const LaunchOptions& options, std::shared_ptr<std::atomic<bool>> fired,
             ScanStarter start = start_scan_with_states, SmokeFailure fail_smoke = stop_smoke_run);

  // The application that the scan runs in, once it is built.
  void attach(const shell::AppHandle& app);

  // Handles one page-load event; the first that finds a path starts its
  // scan on a detached thread. A refusal is dropped, except in a smoke run,
  // which it ends.
  void on_page_load();

 private:
  const std::optional<std::string> path_;
  const bool smoke_;
  const std::shared_ptr<std::atomic<bool>> fired_;
  const ScanStarter start_;
  const SmokeFailure fail_smoke_;
  std::weak_ptr<shell::App> app_;  // weak: the application keeps the bridge
};

}  // namespace zov_app
