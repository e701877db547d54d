/*
 * Puts the application together and runs it to its end. `run_with` is the outer call: through
 * `run_app` it reads the arguments, creates the shared cells, registers states and handlers on a
 * builder, makes the configuration and hands both to the backend. Failures travel back as error
 * results and become a fatal stop in `run_with`, while a normal end passes its exit code to
 * `end_process`. The shared cells link the managed states, the scan bridge and the watchdog.
 */
#include "desktop/run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "commands/router.h"
#include "commands/states.h"
#include "platform/process/process.h"
#include "vy_kit/logging/log_panic.h"
#include "vy_kit/logging/logging.h"

namespace zov_app {
namespace {

void register_states(shell::Builder& builder, const LaunchOptions& options, const SharedCells& cells,
                     const std::shared_ptr<commands::SmokeMode>& smoke) {
  // The heartbeat state is built around the existing cell, which the watchdog holds too. A
  // default-made state would have a cell of its own, and the watchdog would not see the page's
  // heartbeats.
  builder.manage(std::make_shared<commands::ScanState>())
      .manage(std::make_shared<commands::EpochState>())
      .manage(smoke)
      .manage(std::make_shared<commands::TreeState>())
      .manage(std::make_shared<commands::HeartbeatState>(commands::HeartbeatState{cells.heartbeat}))
      .manage(std::make_shared<commands::ExitAfterScan>(commands::ExitAfterScan{options.exit_after_scan}));
}

// Ends the process without exit handlers, as a fatal stop does: detached
// threads may still be using what they would free.
[[noreturn]] void end_process(int exit_code) {
  vy_kit::logging::wait_until_written(std::chrono::seconds(2));
  // `std::_Exit` need not flush open C streams, so it is done by hand first.
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

// A smoke run that finds another instance running cannot run; any other
// launch ends quietly once it has handed over.
shell::HandoverHandler handover_handler(const LaunchOptions& options) {
  if (!options.smoke_path) return nullptr;
  // The path is copied into the handler, which therefore does not depend on how long the options
  // live.
  return [path = *options.smoke_path] {
    stop_smoke_run("another instance of Vorntide is running and holds the single instance; " + path +
                   " is not scanned");
  };
}

}  // namespace

SharedCells create_shared_cells(bool smoke_run) {
  // The cells are matched to the fields by position. Three of the four have the same type, so
  // swapping two of those would still compile and connect the wrong parts.
  return SharedCells{
      std::make_shared<std::atomic<bool>>(smoke_run),
      std::make_shared<std::atomic<bool>>(false),
      std::make_shared<std::atomic<std::uint64_t>>(0),
      std::make_shared<std::atomic<bool>>(false),
  };
}

shell::Builder register_app(const LaunchOptions& options, const SharedCells& cells,
                            const std::shared_ptr<ScanBridge>& bridge, WatchdogStarter start_watchdog) {
  // One object serves both as the managed state and in the window event handler, so both read the
  // same flag.
  const auto smoke = std::make_shared<commands::SmokeMode>(commands::SmokeMode{cells.smoke});
  shell::Builder builder;
  builder.single_instance(on_second_launch, handover_handler(options))
      .link_opener()
      .setup([watchdog = WatchdogCells{cells.stall, cells.heartbeat}, start_watchdog = std::move(start_watchdog)](
                 const shell::AppHandle& app) { return set_up_app(app, watchdog, start_watchdog); })
      .updater()
      .process();
  register_states(builder, options, cells, smoke);
  builder.invoke_handler(commands::route)
      .on_window_event([smoke](const shell::WindowHandle& window, shell::WindowEvent& event) {
        on_window_event(*smoke, *window, event);
      })
      .on_page_load([bridge](const shell::WindowHandle&, const shell::PageLoadEvent&) { bridge->on_page_load(); });
  return builder;
}

shell::Result<shell::AppConfig> build_config_on_thread(const ConfigFactory& make_config) {
  std::optional<shell::AppConfig> config;
  // The lambda writes to a local variable by reference, so this relies on the call returning only
  // after the thread has finished.
  const bool ran = platform::run_on_thread_with_stack(kConfigThreadName, kConfigThreadStackBytes, [&] {
    // An exception that leaves a thread's function ends the process. Caught here, it leaves
    // `config` empty, which is turned into an error result.
    try {
      config = make_config();
    } catch (...) {
      // Reported below with the fixed line.
    }
  });
  // `config` is empty in both failures, so the thread's own failure has to be tested first to get
  // its message.
  if (!ran) return shell::Error{kConfigThreadNotCreated};
  if (!config) return shell::Error{kConfigFailed};
  return std::move(*config);
}

shell::Result<int> run_app(const shell::Backend& backend, const ConfigFactory& make_config,
                           const std::vector<std::string>& args, const WatchdogStarter& start_watchdog) {
  const LaunchOptions options = parse_launch_options(args);
  const SharedCells cells = create_shared_cells(options.smoke_path.has_value());
  // Created before the builder because the page load handler keeps a pointer to it, although there
  // is no application to attach yet.
  const auto bridge = std::make_shared<ScanBridge>(options, cells.bridge_fired);
  shell::Builder builder = register_app(options, cells, bridge, start_watchdog);

  shell::Result<shell::AppConfig> config = build_config_on_thread(make_config);
  if (!config) return shell::Error{config.error()};
  auto built = backend(std::move(builder), std::move(config).value());
  if (!built) return shell::Error{kBuildFailedPrefix + built.error()};
  std::unique_ptr<shell::RunnableApp> app = std::move(built).value();
  // The handle exists only once the backend has built the application. The bridge gets it before
  // the run begins.
  bridge->attach(app->handle());

  const shell::Result<int> exit_code = app->run(on_run_event);
  if (!exit_code) return shell::Error{kSetupFailedPrefix + exit_code.error()};
  return exit_code.value();
}

void run_with(const shell::Backend& backend, const ConfigFactory& make_config, const std::vector<std::string>& args) {
  const shell::Result<int> exit_code = run_app(backend, make_config, args, spawn_watchdog);
  // Relies on `fatal_stop` not returning, as the next line reads the exit code without another
  // test.
  if (!exit_code) vy_kit::fatal_stop(exit_code.error());
  end_process(exit_code.value());
}

}  // namespace zov_app
