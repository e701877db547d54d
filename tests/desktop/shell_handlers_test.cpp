/*
 * Checks the functions the shell calls back: the set-up step, window and run events, tray icon
 * events and a second launch. The tests call them directly on fake applications and windows, then
 * compare the recorded windows, icons, operations and log lines. Set-up starts the watchdog first
 * and, outside a smoke run, then builds the hidden tray menu window and after it the tray icon;
 * the first failure ends the step. The cases for window and tray events come from tables that hold
 * an input and its expected effect.
 */
#include "desktop/shell_handlers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "command_fixture.h"
#include "commands/scan_commands.h"
#include "desktop_fixture.h"
#include "log_capture.h"
#include "support/temp_tree.h"
#include "vy_kit/logging/logging.h"
#include "vy_kit/tray_menu/tray_menu_runtime.h"

namespace zov_app {
namespace {

using shell::fake::FakeWindow;

// The set-up step

struct SetupFixture {
  // The mode is stored before `set_up` is called, because the step reads it from the application's
  // state to decide whether to build the tray.
  explicit SetupFixture(bool smoke) {
    states.smoke->flag->store(smoke);
    states.app->set_default_window_icon(desktop_test::test_icon());
  }

  // Runs the real set-up step with a watchdog starter that only keeps its arguments, so no thread
  // is left behind and the test can see what was handed over.
  shell::Status set_up() {
    return set_up_app(states.app, cells, [this](const shell::AppHandle& app, WatchdogCells given) {
      watchdog_app = app;
      watchdog_cells.push_back(std::move(given));
    });
  }

  void expect_watchdog_started_once() const {
    // On a mismatch this leaves the helper at once, so the element access below is not reached
    // with an empty list. The calling test goes on.
    ASSERT_EQ(watchdog_cells.size(), 1u);
    EXPECT_EQ(watchdog_app, states.app);
    // Pointers are compared: a watchdog given other atomics with equal values would not see the
    // program's heartbeat.
    EXPECT_EQ(watchdog_cells[0].stall, cells.stall);
    EXPECT_EQ(watchdog_cells[0].heartbeat, cells.heartbeat);
  }

  // Must come before `main` and `cells`, whose initialisers use it; members are initialised in the
  // order of declaration.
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
  // The directory alone is just a setting. The existing file shows that logging was really opened
  // there, even in a smoke run.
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
  // The window is built in advance but stays hidden until a right click on the tray icon shows it.
  EXPECT_FALSE(windows[0].visible);

  const std::vector<shell::TrayIconConfig> icons = setup.states.app->tray_icons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].id, "main-tray");
  EXPECT_EQ(icons[0].icon, desktop_test::test_icon());
  EXPECT_EQ(icons[0].tooltip, "Vorntide");
  // A left click belongs to raising `main`, so the shell must not open a menu of its own on it.
  EXPECT_FALSE(icons[0].menu_on_left_click);
  // Calling an empty `std::function` throws, so the handler's presence is asserted before the next
  // line uses it.
  ASSERT_TRUE(icons[0].on_event);
  icons[0].on_event(setup.states.app,
                    {shell::TrayIconEventKind::Click, shell::MouseButton::Left, shell::MouseButtonState::Up});
  // Shows that the icon's handler is connected to the tray logic and not merely set.
  EXPECT_TRUE(setup.main->visible());
}

TEST(SetupStep, TrayMenuWindowFailureIsTheStepsError) {
  SetupFixture setup(/*smoke=*/false);
  setup.states.app->fail_builds("no webview");

  const shell::Status status = setup.set_up();

  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no webview");
  // No icon after a failed window build shows the order: the window comes first, and its error
  // ends the step.
  EXPECT_TRUE(setup.states.app->tray_icons().empty());
  // The watchdog was started before the failure, so it runs even when the rest of set-up does not
  // succeed.
  setup.expect_watchdog_started_once();
}

TEST(SetupStep, TrayIconFailureIsTheStepsError) {
  SetupFixture setup(/*smoke=*/false);
  // The window build is left working, so the error can come only from the icon, the last part of
  // the step.
  setup.states.app->fail_tray_icons("no notification area");

  const shell::Status status = setup.set_up();

  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no notification area");
}

TEST(SetupStepDeathTest, MissingDefaultIconIsAFatalStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The fixture is made inside the statement so that it lives in the child process, which exits
  // with 101; the parent only compares the exit code and the message.
  EXPECT_EXIT(
      {
        SetupFixture setup(/*smoke=*/false);
        setup.states.app->set_default_window_icon(std::nullopt);
        [[maybe_unused]] const shell::Status status = setup.set_up();
      },
      testing::ExitedWithCode(101), "缺少应用图标");
}

// Window events

struct WindowCase {
  const char* name;
  bool smoke;
  shell::WindowEventKind kind;
  bool hide_fails;
  bool vetoed;
  std::vector<std::string> operations;
};

// A close request outside a smoke run is vetoed even when hiding fails, since letting it through
// would close the window. In a smoke run the same request passes and nothing is hidden.
const WindowCase kWindowCases[] = {
    {"close_hides_the_window", false, shell::WindowEventKind::CloseRequested, false, true, {"hide"}},
    {"close_in_a_smoke_run_closes", true, shell::WindowEventKind::CloseRequested, false, false, {}},
    {"failed_hide_still_vetoes", false, shell::WindowEventKind::CloseRequested, true, true, {"hide"}},
    {"destroyed_is_ignored", false, shell::WindowEventKind::Destroyed, false, false, {}},
    {"resized_is_ignored", false, shell::WindowEventKind::Resized, false, false, {}},
    {"focused_is_ignored", false, shell::WindowEventKind::Focused, false, false, {}},
};

class WindowEventTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowEventTest, Handles) {
  const WindowCase& c = GetParam();
  commands::SmokeMode smoke;
  smoke.flag->store(c.smoke);
  FakeWindow window("main");
  window.set_visible(true);
  // The fake still records a `hide` that fails, so that case expects `{"hide"}` just as the
  // successful one does.
  if (c.hide_fails) window.fail("hide", "cannot hide");
  // Not const, because the handler vetoes a close by marking the event itself.
  shell::WindowEvent event(c.kind);

  on_window_event(smoke, window, event);

  EXPECT_EQ(event.close_prevented(), c.vetoed);
  EXPECT_EQ(window.operations(), c.operations);
}

INSTANTIATE_TEST_SUITE_P(Shell, WindowEventTest, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(WindowEvent, ALostPageIsLogged) {
  commands_test::LogCapture log("zov_app");
  commands::SmokeMode smoke;
  FakeWindow window("tray-menu");
  shell::WindowEvent event(shell::WindowEventKind::PageLost);

  on_window_event(smoke, window, event);

  // The handler only reports the loss; the empty list of operations below shows that it does
  // nothing to the window.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"error page of window `tray-menu` lost; it loads again"});
  EXPECT_TRUE(window.operations().empty());
}

// Run events

TEST(RunEvent, WritesTheExitRequestWithItsCodeThenTheExit) {
  commands_test::LogCapture log("zov_app");

  on_run_event({shell::RunEventKind::ExitRequested, 0});
  on_run_event({shell::RunEventKind::ExitRequested, 7});
  // A request without a code is written as `None`, so the log tells it apart from an exit with
  // code 0, which reads `Some(0)`.
  on_run_event({shell::RunEventKind::ExitRequested, std::nullopt});
  on_run_event({shell::RunEventKind::Exit, std::nullopt});

  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"info app exit requested code=Some(0)", "info app exit requested code=Some(7)",
                                      "info app exit requested code=None", "info app exit"}));
}

// Tray icon and second launch: a left click or a second launch raises
// `main`, a right click shows the tray menu.

struct Windows {
  // Hides both windows, so a visible one afterwards was shown by the handler under test. The
  // runtime set below has a clock fixed at 1, a sleep that returns at once and a task starter that
  // drops its task, so nothing runs on after the test.
  Windows() {
    main->set_visible(false);
    tray->set_visible(false);
    states.app->set_cursor(shell::CursorPosition{500, 500});
    // The tray menu's staleness check is not part of these tests.
    vy_kit::tray_menu::set_runtime(
        {[] { return std::int64_t{1}; }, [](std::chrono::milliseconds) {}, [](std::function<void()>) {}});
  }
  // The runtime is shared by the whole process. Left in place, later tests would get the fixed
  // clock and lose their background tasks.
  ~Windows() { vy_kit::tray_menu::set_runtime(vy_kit::tray_menu::system_runtime()); }

  commands_test::StatesApp states;
  std::shared_ptr<FakeWindow> main = states.app->add_window("main");
  std::shared_ptr<FakeWindow> tray = states.app->add_window("tray-menu");
};

// The fake window records a script as "eval " followed by its text, so this is the entry left by
// the call that fits the tray menu to its content.
const std::string kFitEval = "eval " + std::string(vy_kit::tray_menu::kFitCall);

struct TrayCase {
  const char* name;
  shell::TrayIconEvent event;
  bool raises_main;
  bool shows_tray_menu;
};

using shell::MouseButton;
using shell::MouseButtonState;
using shell::TrayIconEventKind;

// Only the release of a button acts. A click arrives as a press and a release, so acting on both
// would do the work twice. The enter, move and leave cases carry `Up` as well, which shows that
// the event kind is checked besides the button state.
const TrayCase kTrayCases[] = {
    {"left_release_raises_main", {TrayIconEventKind::Click, MouseButton::Left, MouseButtonState::Up}, true, false},
    {"right_release_shows_the_menu", {TrayIconEventKind::Click, MouseButton::Right, MouseButtonState::Up}, false, true},
    {"left_press_does_nothing", {TrayIconEventKind::Click, MouseButton::Left, MouseButtonState::Down}, false, false},
    {"right_press_does_nothing", {TrayIconEventKind::Click, MouseButton::Right, MouseButtonState::Down}, false, false},
    {"middle_click_does_nothing", {TrayIconEventKind::Click, MouseButton::Middle, MouseButtonState::Up}, false, false},
    {"double_click_does_nothing",
     {TrayIconEventKind::DoubleClick, MouseButton::Left, MouseButtonState::Up},
     false,
     false},
    {"enter_does_nothing", {TrayIconEventKind::Enter, MouseButton::Left, MouseButtonState::Up}, false, false},
    {"move_does_nothing", {TrayIconEventKind::Move, MouseButton::Right, MouseButtonState::Up}, false, false},
    {"leave_does_nothing", {TrayIconEventKind::Leave, MouseButton::Left, MouseButtonState::Up}, false, false},
};

class TrayIconEventTest : public testing::TestWithParam<TrayCase> {};

TEST_P(TrayIconEventTest, Handles) {
  const TrayCase& c = GetParam();
  Windows windows;

  on_tray_icon_event(windows.states.app, c.event);

  EXPECT_EQ(windows.main->visible(), c.raises_main);
  // Visibility alone is not enough: a raised window must also be given the focus, and an event
  // that does not raise it must not take the focus.
  EXPECT_EQ(desktop_test::did(*windows.main, "set_focus"), c.raises_main);
  EXPECT_EQ(windows.tray->visible(), c.shows_tray_menu);
  // The fit script has to run exactly in the cases that show the menu, so a shown but unfitted
  // menu fails here.
  EXPECT_EQ(desktop_test::did(*windows.tray, kFitEval), c.shows_tray_menu);
}

INSTANTIATE_TEST_SUITE_P(Shell, TrayIconEventTest, testing::ValuesIn(kTrayCases),
                         [](const testing::TestParamInfo<TrayCase>& info) { return std::string(info.param.name); });

TEST(SecondLaunch, RaisesMainAndStartsNoScan) {
  Windows windows;
  test_support::TempTree tree;

  // The arguments name a real directory, so a scan would be possible; its absence below comes from
  // the handler and not from a bad path.
  on_second_launch(windows.states.app, {"vorntide", "--autoscan", tree.path()}, tree.path());

  EXPECT_TRUE(windows.main->visible());
  EXPECT_TRUE(desktop_test::did(*windows.main, "set_focus"));
  // An empty list also shows that the second launch does not touch the tray menu, unlike a right
  // click on the icon.
  EXPECT_TRUE(windows.tray->operations().empty());
  // The epoch tells whether a scan was ever started and the next check whether one is marked as
  // running; together they also cover a scan that had already finished.
  EXPECT_EQ(windows.states.epochs->last.load(), 0u);
  EXPECT_FALSE(commands::is_scanning(*windows.states.scan));
}

}  // namespace
}  // namespace zov_app
