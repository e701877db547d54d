/*
 * Drives the program's start, from command line to exit code, against a fake shell. A test gives
 * `run_app` a backend that builds a fake application and runs a script while the application is
 * up; the script closes windows, loads pages or clicks the tray icon, then asks for the exit. The
 * fake keeps what happened, so most results are read after the run has returned. Registration, the
 * shared cells, the configuration thread and the process exit codes are checked apart from these
 * scripted runs.
 */
#include "desktop/run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

#include "command_fixture.h"
#include "commands/event_pump.h"
#include "commands/scan_commands.h"
#include "desktop_fixture.h"
#include "log_capture.h"
#include "shell/fake/fake_backend.h"
#include "support/temp_tree.h"

namespace zov_app {
namespace {

using shell::fake::FakeRunnableApp;

// States are registered under the implementation's own `type_info` name, which differs between
// compilers, so the expected text is built from `typeid` and not spelled out.
std::string state_of(const std::type_info& type) { return std::string("state:") + type.name(); }

TEST(Registration, InTheShellsOrder) {
  const SharedCells cells = create_shared_cells(false);
  const auto bridge = std::make_shared<ScanBridge>(LaunchOptions{}, cells.bridge_fired);

  const shell::Builder builder = register_app(LaunchOptions{}, cells, bridge, spawn_watchdog);

  // The whole list is compared, so a registration that is added, dropped or moved has to be
  // changed here too.
  EXPECT_EQ(builder.registrations(),
            (std::vector<std::string>{
                "single-instance", "link-opener", "setup", "updater", "process", state_of(typeid(commands::ScanState)),
                state_of(typeid(commands::EpochState)), state_of(typeid(commands::SmokeMode)),
                state_of(typeid(commands::TreeState)), state_of(typeid(commands::HeartbeatState)),
                state_of(typeid(commands::ExitAfterScan)), "invoke-handler", "window-event", "page-load"}));
}

TEST(Registration, StatesShareTheCellsAndStartEmpty) {
  // A smoke path, no autoscan path and exit-after-scan on; the last value is what
  // `ExitAfterScan::enabled` has to show below.
  const LaunchOptions options{"/smoke", std::nullopt, true};
  const SharedCells cells = create_shared_cells(true);
  const auto bridge = std::make_shared<ScanBridge>(options, cells.bridge_fired);
  const shell::Builder builder = register_app(options, cells, bridge, spawn_watchdog);
  const auto app = shell::fake::FakeApp::create();

  builder.manage_states(*app);

  EXPECT_FALSE(commands::is_scanning(*app->state<commands::ScanState>()));
  EXPECT_EQ(app->state<commands::EpochState>()->last.load(), 0u);
  // This compares pointers, as does the heartbeat check below. Equal values in separate atomics
  // would not do, because a change made through the application's state has to be seen by the
  // other holders of the cell.
  EXPECT_EQ(app->state<commands::SmokeMode>()->flag, cells.smoke);
  EXPECT_FALSE(app->state<commands::TreeState>()->latest.has_value());
  EXPECT_EQ(app->state<commands::HeartbeatState>()->last_ms, cells.heartbeat);
  EXPECT_TRUE(app->state<commands::ExitAfterScan>()->enabled);
  // The router reaches the same cells.
  EXPECT_EQ(app->invoke(builder.invoke(), "is_smoke_mode", shell::Json::object())->wait()->value(), true);
  ASSERT_TRUE(app->invoke(builder.invoke(), "scan_heartbeat", shell::Json::object())->wait()->ok());
  // The cell started at 0, so a larger value shows that the command wrote to this very atomic.
  EXPECT_GT(cells.heartbeat->load(), 0u);
}

TEST(SharedCells, StartCleared) {
  // The argument sets the smoke cell alone; the loop below expects the other cells to be the same
  // in both modes.
  const SharedCells normal = create_shared_cells(false);
  const SharedCells smoke = create_shared_cells(true);
  EXPECT_FALSE(normal.smoke->load());
  EXPECT_TRUE(smoke.smoke->load());
  for (const SharedCells* cells : {&normal, &smoke}) {
    EXPECT_FALSE(cells->bridge_fired->load());
    EXPECT_EQ(cells->heartbeat->load(), 0u);
    EXPECT_FALSE(cells->stall->load());
  }
}

// A run of the whole start against the fake shell.
struct Start {
  // Puts the program name in front of `args`, runs the start and returns its exit code or fatal
  // message. `app` outlives the run for later checks, but is set only once the backend has built
  // an application, so it stays null when the start fails earlier.
  shell::Result<int> run(std::vector<std::string> args, std::function<void(FakeRunnableApp&)> script) {
    args.insert(args.begin(), "vorntide");
    const shell::Backend backend = shell::fake::backend([&](FakeRunnableApp& built) {
      app = built.app();
      built.app()->set_cursor(shell::CursorPosition{10, 10});
      // Runs before the set-up step, so a failure planted here is met there: `fail_builds("no
      // webview")` comes back from the start as "Failed to setup app: no webview".
      if (prepare) prepare(*built.app());
      built.while_running(script);
    });
    return run_app(backend, config, args, [this](const shell::AppHandle&, WatchdogCells) { ++watchdogs; });
  }

  ConfigFactory config = desktop_test::test_config;
  std::function<void(shell::fake::FakeApp&)> prepare;
  std::shared_ptr<shell::fake::FakeApp> app;  // the application built by the last run
  int watchdogs = 0;
};

TEST(Run, NormalRunHidesOnCloseComesBackFromTheTrayAndQuitsFromTheMenu) {
  commands_test::LogCapture log("zov_app");
  Start start;
  // These start as the opposite of the expected values, so a script that did not run cannot pass
  // the test.
  bool vetoed = false;
  bool hidden = false;
  bool back = false;

  const shell::Result<int> exit_code = start.run({}, [&](FakeRunnableApp& app) {
    const auto main = app.app()->get_window("main");
    vetoed = app.request_close("main");
    // The window has to be hidden before the tray click, or the visible state read afterwards
    // would say nothing about the click.
    hidden = !main->is_visible().value();
    EXPECT_TRUE(
        app.click_tray_icon({shell::TrayIconEventKind::Click, shell::MouseButton::Left, shell::MouseButtonState::Up}));
    back = main->is_visible().value();
    // The quit goes through the registered invoke handler with `tray-menu` as the calling window,
    // the way the menu's own page would send it. It ends the run with code 0, which the log shows
    // as `Some(0)`.
    app.app()->invoke(app.builder().invoke(), "tray_menu_action", shell::Json{{"action", "quit"}},
                      app.app()->get_window("tray-menu"));
  });

  ASSERT_TRUE(exit_code) << exit_code.error();
  EXPECT_EQ(exit_code.value(), 0);
  EXPECT_TRUE(vetoed);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(back);
  EXPECT_EQ(start.watchdogs, 1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"info app exit requested code=Some(0)", "info app exit"}));
}

TEST(Run, SmokeRunScansTheSmokePathAtTheFirstLoadAndLeavesItsEndToThePage) {
  test_support::TempTree tree;
  tree.file("f.bin", 10);
  Start start;
  // Starts as true because a smoke run must let the close through; the script has to turn it to
  // false.
  bool vetoed = true;
  std::optional<shell::Json> kept;
  std::vector<int> exits_before_page;

  const shell::Result<int> exit_code = start.run({"--smoke", tree.path()}, [&](FakeRunnableApp& app) {
    vetoed = app.request_close("main");
    // Both stages of one load are sent, and the epoch of 1 checked below shows that the pair
    // started a single scan.
    app.load_page("main", shell::PageLoadStage::Started);
    app.load_page("main", shell::PageLoadStage::Finished);
    // A page that subscribes after the scan ended still gets its done event.
    ASSERT_TRUE(commands_test::wait_for_end_events(*start.app, 1));
    kept = start.app->retained(commands::kScanEventName);
    // Copied before the script makes its own exit request, which would otherwise stand in the list
    // and hide whether the scan had asked for an exit.
    exits_before_page = start.app->exit_requests();
    start.app->request_exit(0);  // as the page's smoke_done ends the process
  });

  ASSERT_TRUE(exit_code) << exit_code.error();
  EXPECT_EQ(exit_code.value(), 0);
  EXPECT_FALSE(vetoed);
  EXPECT_EQ(start.watchdogs, 1);
  EXPECT_TRUE(start.app->built_windows().empty());
  EXPECT_TRUE(start.app->tray_icons().empty());
  const std::vector<shell::Json> events = commands_test::scan_events(*start.app);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["path"], tree.path());
  EXPECT_EQ(start.app->state<commands::EpochState>()->last.load(), 1u);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ((*kept)["t"], "done");
  EXPECT_TRUE(exits_before_page.empty());
}

TEST(Run, SecondLaunchOnlyRaisesMain) {
  test_support::TempTree tree;
  Start start;
  bool raised = false;

  const shell::Result<int> exit_code = start.run({}, [&](FakeRunnableApp& app) {
    app.second_launch({"vorntide", "--autoscan", tree.path()}, tree.path());
    raised = app.app()->get_window("main")->is_visible().value();
    app.app()->request_exit(0);
  });

  ASSERT_TRUE(exit_code);
  EXPECT_TRUE(raised);
  // A started scan moves the epoch from 0 to 1, so 0 shows that the second launch's `--autoscan`
  // path was not acted on.
  EXPECT_EQ(start.app->state<commands::EpochState>()->last.load(), 0u);
}

// One way for the start to fail. A null `backend` selects the scripted fake of `Start`, and
// `prepare` has an effect only in that case.
struct FailureCase {
  const char* name;
  ConfigFactory config;
  shell::Backend backend;
  std::function<void(shell::fake::FakeApp&)> prepare;
  std::string message;
};

// The thrown text does not reach the user: the expected message is a fixed sentence without it.
shell::AppConfig throwing_config() { throw std::runtime_error("bad version text"); }

// Fails before an application exists, so the message has no "Failed to setup app" prefix, unlike
// the tray failures.
shell::Result<std::unique_ptr<shell::RunnableApp>> failing_backend(shell::Builder, shell::AppConfig) {
  return shell::Error{"no display"};
}

TEST(Run, FailuresEndTheStartWithTheirFatalMessages) {
  const FailureCase cases[] = {
      {"configuration throws", throwing_config, nullptr, nullptr,
       "the generated configuration failed while it was being created"},
      {"application not built", desktop_test::test_config, failing_backend, nullptr,
       "webview-shell 启动失败: no display"},
      {"tray-menu window not built", desktop_test::test_config, nullptr,
       [](shell::fake::FakeApp& app) { app.fail_builds("no webview"); }, "Failed to setup app: no webview"},
      {"tray icon not built", desktop_test::test_config, nullptr,
       [](shell::fake::FakeApp& app) { app.fail_tray_icons("no tray"); }, "Failed to setup app: no tray"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start start;
    start.config = c.config;
    start.prepare = c.prepare;
    // A case with its own backend calls `run_app` directly, since `Start::run` would put the fake
    // in its place. In the other branch the script asks for exit 0, so a start that wrongly
    // succeeds still comes to an end and fails the assertion below.
    const shell::Result<int> exit_code =
        c.backend ? run_app(c.backend, c.config, {"vorntide"}, [](const shell::AppHandle&, WatchdogCells) {})
                  : start.run({}, [](FakeRunnableApp& app) { app.app()->request_exit(0); });
    ASSERT_FALSE(exit_code);
    EXPECT_EQ(exit_code.error(), c.message);
  }
}

TEST(ConfigThread, BuildsOnAThreadOfItsOwn) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id builder;

  const shell::Result<shell::AppConfig> config = build_config_on_thread([&] {
    // Written on the other thread and read after the call has returned, which is sound only
    // because the call waits for that thread.
    builder = std::this_thread::get_id();
    return desktop_test::test_config();
  });

  ASSERT_TRUE(config);
  EXPECT_EQ(config->windows.at(0).label, "main");
  EXPECT_NE(builder, caller);
}

TEST(RunDeathTest, ExitsWithTheLoopsCode) {
  // The start creates threads, and a plain fork carries over only the calling one. The threadsafe
  // style runs the test again in a new process instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const shell::Backend backend = shell::fake::backend([](FakeRunnableApp& built) {
    // A smoke run builds no tray icon, so the missing default icon must not matter: the process
    // exits with the loop's 3 and not with the 101 of a fatal stop.
    built.app()->set_default_window_icon(std::nullopt);
    built.while_running([](FakeRunnableApp& app) { app.app()->request_exit(3); });
  });
  EXPECT_EXIT(run_with(backend, desktop_test::test_config, {"vorntide", "--smoke", "/nonexistent"}),
              testing::ExitedWithCode(3), "");
}

TEST(RunDeathTest, FatalStopExitsWith101AndTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The last argument is matched against what the child process wrote to standard error, so both
  // the code and the message are checked.
  EXPECT_EXIT(run_with(failing_backend, desktop_test::test_config, {"vorntide"}), testing::ExitedWithCode(101),
              "webview-shell 启动失败: no display");
}

}  // namespace
}  // namespace zov_app
