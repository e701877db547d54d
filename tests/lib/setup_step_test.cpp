/*
 * Runs set_up_app on a fake app and inspects what it built: log folder, tray menu window, tray
 * icon and watchdog start. The watchdog starter is passed in as a callback, so the tests record
 * its arguments instead of running a watchdog. Smoke and normal runs are compared first, then each
 * failing build, and last the stop when no icon is set.
 */
#include "lib/setup_step.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "command_fixture.h"
#include "lib/shell_handlers.h"
#include "lib_fixture.h"
#include "support/temp_tree.h"
#include "vy_kit/logging/logging.h"

namespace zov_app {
namespace {

struct SetupFixture {
  explicit SetupFixture(bool smoke) {
    states.smoke->flag->store(smoke);
    states.app->set_default_window_icon(lib_test::test_icon());
  }

  // The callback stores into this fixture through `this`, so the fixture must stay in place while
  // setup runs.
  shell::Status set_up() {
    return set_up_app(states.app, cells, [this](const shell::AppHandle& app, WatchdogCells given) {
      watchdog_app = app;
      watchdog_cells.push_back(std::move(given));
    });
  }

  void expect_watchdog_started_once() const {
    // ASSERT leaves only this helper, not the calling test; it keeps the `[0]` reads below from
    // touching an empty vector.
    ASSERT_EQ(watchdog_cells.size(), 1u);
    EXPECT_EQ(watchdog_app, states.app);
    // Compares pointers, not values: the watchdog must share the very cells that the rest of the
    // app writes.
    EXPECT_EQ(watchdog_cells[0].stall, cells.stall);
    EXPECT_EQ(watchdog_cells[0].heartbeat, cells.heartbeat);
  }

  // Must stay first: `main` and `cells` are initialised from it, in declaration order.
  commands_test::StatesApp states;
  std::shared_ptr<shell::fake::FakeWindow> main = states.app->add_window("main");
  WatchdogCells cells{std::make_shared<std::atomic<bool>>(false), states.heartbeat->last_ms};
  shell::AppHandle watchdog_app;
  std::vector<WatchdogCells> watchdog_cells;
};

TEST(SetupStep, SmokeRunStartsLogAndWatchdogButNoTray) {
  SetupFixture setup(/*smoke=*/true);
  test_support::TempTree logs;
  const std::string dir = logs.path("logs");
  setup.states.app->set_app_log_dir(dir);

  ASSERT_TRUE(setup.set_up());

  setup.expect_watchdog_started_once();
  EXPECT_EQ(vy_kit::logging::log_dir(), dir);
  EXPECT_TRUE(std::filesystem::exists(*vy_kit::logging::current_log_file()));
  EXPECT_TRUE(setup.states.app->built_windows().empty());
  EXPECT_TRUE(setup.states.app->tray_icons().empty());
}

TEST(SetupStep, NormalRunBuildsTheHiddenTrayMenuWindowAndTheTrayIcon) {
  SetupFixture setup(/*smoke=*/false);

  ASSERT_TRUE(setup.set_up());

  setup.expect_watchdog_started_once();
  const std::vector<shell::WindowConfig> windows = setup.states.app->built_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].label, "tray-menu");
  EXPECT_EQ(windows[0].url, "tray_menu.html?v=2");
  EXPECT_EQ(windows[0].title, "VorntideTrayMenu");
  EXPECT_EQ(windows[0].inner_size.width, 210.0);
  EXPECT_EQ(windows[0].inner_size.height, 108.0);
  EXPECT_FALSE(windows[0].visible);

  const std::vector<shell::TrayIconConfig> icons = setup.states.app->tray_icons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].id, "main-tray");
  EXPECT_EQ(icons[0].icon, lib_test::test_icon());
  EXPECT_EQ(icons[0].tooltip, "Vorntide");
  EXPECT_FALSE(icons[0].menu_on_left_click);
  // Calling an empty std::function would throw, so the test stops here if no handler was set.
  ASSERT_TRUE(icons[0].on_event);
  icons[0].on_event(setup.states.app,
                    {shell::TrayIconEventKind::Click, shell::MouseButton::Left, shell::MouseButtonState::Up});
  EXPECT_TRUE(setup.main->visible());
}

// The watchdog has started even though the step fails, so its start may not depend on the tray;
// the icon is not added once the window has failed.
TEST(SetupStep, TrayMenuWindowFailureIsTheStepsError) {
  SetupFixture setup(/*smoke=*/false);
  setup.states.app->fail_builds("no webview");

  const shell::Status status = setup.set_up();

  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no webview");
  EXPECT_TRUE(setup.states.app->tray_icons().empty());
  setup.expect_watchdog_started_once();
}

TEST(SetupStep, TrayIconFailureIsTheStepsError) {
  SetupFixture setup(/*smoke=*/false);
  setup.states.app->fail_tray_icons("no notification area");

  const shell::Status status = setup.set_up();

  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no notification area");
}

TEST(SetupStepDeathTest, MissingDefaultIconIsAFatalStop) {
  // The threadsafe style runs the statement in a freshly started copy of the test program, which
  // is why the fixture is built inside it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetupFixture setup(/*smoke=*/false);
        setup.states.app->set_default_window_icon(std::nullopt);
        [[maybe_unused]] const shell::Status status = setup.set_up();
      },
      testing::ExitedWithCode(101), "缺少应用图标");
}

}  // namespace
}  // namespace zov_app
