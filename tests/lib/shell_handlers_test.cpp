/*
 * Feeds hand-made events to the shell's handlers and checks their effect on fake windows, which
 * record the operations asked of them, or on the captured log. Window events are tested for hiding
 * and vetoing a close, run events for their log lines, and tray clicks and a second launch for
 * which window they raise. No event loop runs; each handler is called directly.
 */
#include "lib/shell_handlers.h"

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "commands/scan_commands.h"
#include "lib_fixture.h"
#include "log_capture.h"
#include "support/temp_tree.h"
#include "vy_kit/tray_menu/tray_menu_runtime.h"

namespace zov_app {
namespace {

using shell::fake::FakeWindow;

// Window events

struct WindowCase {
  const char* name;
  bool smoke;
  shell::WindowEventKind kind;
  bool hide_fails;
  bool vetoed;
  // The exact operations recorded on the window. The `set_visible` and `fail` calls of the test's
  // own setup add none, while a hide that fails is still recorded.
  std::vector<std::string> operations;
};

// Only a close request outside a smoke run is vetoed, and the veto does not depend on the hide
// succeeding. In a smoke run the window is neither hidden nor kept open.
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
  if (c.hide_fails) window.fail("hide", "cannot hide");
  shell::WindowEvent event(c.kind);

  on_window_event(smoke, window, event);

  EXPECT_EQ(event.close_prevented(), c.vetoed);
  EXPECT_EQ(window.operations(), c.operations);
}

INSTANTIATE_TEST_SUITE_P(Shell, WindowEventTest, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// Run events

TEST(RunEvent, WritesTheExitRequestWithItsCodeThenTheExit) {
  // An exit code of 0 and no code at all must stay distinct in the log: `Some(0)` against `None`.
  // The final exit line carries no code.
  commands_test::LogCapture log("zov_app");

  on_run_event({shell::RunEventKind::ExitRequested, 0});
  on_run_event({shell::RunEventKind::ExitRequested, 7});
  on_run_event({shell::RunEventKind::ExitRequested, std::nullopt});
  on_run_event({shell::RunEventKind::Exit, std::nullopt});

  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"info app exit requested code=Some(0)", "info app exit requested code=Some(7)",
                                      "info app exit requested code=None", "info app exit"}));
}

// Tray icon and second launch: a left click or a second launch raises
// `main`, a right click shows the tray menu.

struct Windows {
  // Both windows start hidden, so a visible one afterwards was shown by the handler. The runtime
  // set here has a clock fixed at 1, a sleep that returns at once and a task runner that drops its
  // task.
  Windows() {
    main->set_visible(false);
    tray->set_visible(false);
    states.app->set_cursor(shell::CursorPosition{500, 500});
    // The tray menu's staleness check is not part of these tests.
    vy_kit::tray_menu::set_runtime(
        {[] { return std::int64_t{1}; }, [](std::chrono::milliseconds) {}, [](std::function<void()>) {}});
  }
  // The tray menu's runtime is shared by the whole process, so the real one is put back for the
  // tests that follow.
  ~Windows() { vy_kit::tray_menu::set_runtime(vy_kit::tray_menu::system_runtime()); }

  // Declared before the two windows because their initialisers add them to its app.
  commands_test::StatesApp states;
  std::shared_ptr<FakeWindow> main = states.app->add_window("main");
  std::shared_ptr<FakeWindow> tray = states.app->add_window("tray-menu");
};

// The entry the fake window records when the tray menu is asked to fit itself.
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

// Only a click's release acts, left for `main` and right for the menu. Since the press is ignored,
// one full click acts once and not twice.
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

  // Compared with the expected flag both ways, so each row also proves that the other window was
  // left alone.
  EXPECT_EQ(windows.main->visible(), c.raises_main);
  EXPECT_EQ(lib_test::did(*windows.main, "set_focus"), c.raises_main);
  EXPECT_EQ(windows.tray->visible(), c.shows_tray_menu);
  EXPECT_EQ(lib_test::did(*windows.tray, kFitEval), c.shows_tray_menu);
}

INSTANTIATE_TEST_SUITE_P(Shell, TrayIconEventTest, testing::ValuesIn(kTrayCases),
                         [](const testing::TestParamInfo<TrayCase>& info) { return std::string(info.param.name); });

TEST(SecondLaunch, RaisesMainAndStartsNoScan) {
  Windows windows;
  test_support::TempTree tree;

  // Passes `--autoscan` with an existing folder, so the absence of a scan is not due to a bad
  // path.
  on_second_launch(windows.states.app, {"vorntide", "--autoscan", tree.path()}, tree.path());

  EXPECT_TRUE(windows.main->visible());
  EXPECT_TRUE(lib_test::did(*windows.main, "set_focus"));
  EXPECT_TRUE(windows.tray->operations().empty());
  // The epoch counter still at 0 shows that no scan was started, even one that had already ended
  // by now.
  EXPECT_EQ(windows.states.epochs->last.load(), 0u);
  EXPECT_FALSE(commands::is_scanning(*windows.states.scan));
}

}  // namespace
}  // namespace zov_app
