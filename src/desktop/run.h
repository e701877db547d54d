#pragma once
// The desktop program's entry: its start from the command line, the shared
// cells and registrations, the configuration on a thread of its own, the
// application and the event loop.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/launch_options.h"
#include "desktop/scan_bridge.h"
#include "desktop/shell_handlers.h"
#include "shell/app_config.h"
#include "shell/builder.h"

namespace zov_app {

using ConfigFactory = std::function<shell::AppConfig()>;

inline constexpr const char* kConfigThreadName = "generate-config";
inline constexpr std::size_t kConfigThreadStackBytes = 8 * 1024 * 1024;

inline constexpr const char* kConfigThreadNotCreated = "unable to create thread with 8MiB stack";
inline constexpr const char* kConfigFailed = "the generated configuration failed while it was being created";
inline constexpr const char* kBuildFailedPrefix = "webview-shell 启动失败: ";
inline constexpr const char* kSetupFailedPrefix = "Failed to setup app: ";

// The four process-wide cells that the program's handlers and states share.
struct SharedCells {
  // Members are created in this order.
  std::shared_ptr<std::atomic<bool>> smoke;               // set once, in a smoke run
  std::shared_ptr<std::atomic<bool>> bridge_fired;        // the scan bridge has started its scan
  std::shared_ptr<std::atomic<std::uint64_t>> heartbeat;  // ms since 1970 of the last heartbeat, 0 before
  std::shared_ptr<std::atomic<bool>> stall;               // the watchdog has reported a stall
};

SharedCells create_shared_cells(bool smoke_run);

// Every service, state and handler, in the order the shell receives them.
shell::Builder register_app(const LaunchOptions& options, const SharedCells& cells,
                            const std::shared_ptr<ScanBridge>& bridge, WatchdogStarter start_watchdog);

// `make_config` run on a named thread with an 8 MiB stack that is joined at
// once; the fatal message when the thread cannot start or `make_config` throws.
shell::Result<shell::AppConfig> build_config_on_thread(const ConfigFactory& make_config);

// The whole start and the event loop: the loop's exit code, or the message of
// the fatal stop that ends the program instead.
shell::Result<int> run_app(const shell::Backend& backend, const ConfigFactory& make_config,
                           const std::vector<std::string>& args, const WatchdogStarter& start_watchdog);

// `run_app` with the heartbeat watchdog's thread; ends the process with the
// loop's exit code, or with a fatal stop.
[[noreturn]] void run_with(const shell::Backend& backend, const ConfigFactory& make_config,
                           const std::vector<std::string>& args);

}  // namespace zov_app
