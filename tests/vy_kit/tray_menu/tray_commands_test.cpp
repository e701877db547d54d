/*
 * Runs the resize and click commands of the tray menu on fake windows and compares the recorded
 * window operations, exit requests and events with the expected ones. Each fake window records its
 * operations in call order, which shows where a failure stops the work. A resize reads size,
 * position and scale, sets the new size and moves the window only if its height changed. A menu
 * action hides the menu first and then quits or opens the settings.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tray_fixture.h"

namespace {

namespace tray_menu = vy_kit::tray_menu;
using ::testing::ElementsAre;
using vy_kit_test::TrayTest;

struct ResizeCase {
  const char* name;
  shell::PhysicalSize outer;
  shell::PhysicalPosition position;
  double scale;
  double height;  // requested, logical
  shell::PhysicalPosition expected;
  bool moved;
};

TEST_F(TrayTest, ResizeSetsTheSizeAndKeepsTheBottomEdgeWhenTheHeightChanges) {
  // The new top is the old top plus the old height minus the requested height times the scale.
  // Scaled: 400 + 162 - 120 * 1.5 = 382. Truncated: 400 + 135 - 125.375 = 409.625, which gives
  // 409. A height of 108.25 at scale 2 is 216.5, just half a pixel from 217, and causes no move;
  // 108.2 is 216.4, so the window is moved, though 500.6 truncates to 500 again.
  const ResizeCase cases[] = {
      {"same height", {210, 108}, {100, 500}, 1.0, 108, {100, 500}, false},
      {"half a pixel off", {420, 217}, {100, 500}, 2.0, 108.25, {100, 500}, false},
      {"just over half a pixel", {420, 217}, {100, 500}, 2.0, 108.2, {100, 500}, true},
      {"taller: grows upwards", {210, 108}, {100, 500}, 1.0, 150, {100, 458}, true},
      {"shorter: shrinks downwards", {210, 108}, {100, 500}, 1.0, 80, {100, 528}, true},
      {"scaled", {315, 162}, {-40, 400}, 1.5, 120, {-40, 382}, true},
      {"fraction truncated", {263, 135}, {7, 400}, 1.25, 100.3, {7, 409}, true},
  };
  for (const auto& c : cases) {
    auto window = app->add_window(config.label);
    window->set_outer_size(c.outer);
    window->set_outer_position(c.position);
    window->set_scale(c.scale);
    EXPECT_EQ(tray_menu::resize_tray_menu(*window, 210, c.height), std::nullopt) << c.name;
    EXPECT_EQ(window->position(), c.expected) << c.name;
    const auto operations = window->operations();
    ASSERT_EQ(operations.size(), c.moved ? 5u : 4u) << c.name;
    EXPECT_EQ(operations[0], "outer_size");
    EXPECT_EQ(operations[1], "outer_position");
    EXPECT_EQ(operations[2], "scale_factor");
    EXPECT_EQ(operations[3], fmt::format("set_size 210x{}", c.height));
  }
}

TEST_F(TrayTest, ResizeHandsBackTheFirstFailureAndStillCountsAsSignOfLife) {
  const struct {
    const char* operation;
    // Includes the failed operation itself, so it shows that nothing was tried after it.
    std::size_t operations_done;
  } cases[] = {{"outer_size", 1}, {"outer_position", 2}, {"scale_factor", 3}, {"set_size", 4}};
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    // Each case gets its own time, so a touch left by the case before cannot pass for a new one.
    runtime.set_now(++now);
    auto window = app->add_window(config.label);
    window->fail(c.operation, std::string(c.operation) + " refused");
    EXPECT_EQ(tray_menu::resize_tray_menu(*window, 210, 150), std::string(c.operation) + " refused");
    EXPECT_EQ(window->operations().size(), c.operations_done) << c.operation;
    EXPECT_EQ(tray_menu::TRAY_WEBVIEW_TOUCH.load(), now) << c.operation;
  }
}

TEST_F(TrayTest, ResizeIgnoresAFailedMove) {
  auto window = app->add_window(config.label);
  window->fail("set_position", "refused");
  EXPECT_EQ(tray_menu::resize_tray_menu(*window, 210, 150), std::nullopt);
  // The move was attempted and recorded, but its error is not handed back, unlike those of the
  // four operations before it.
  EXPECT_EQ(window->operations().back(), "set_position 0,-42");
}

TEST_F(TrayTest, MenuActionsHideTheWindowAndQuitOrOpenTheSettings) {
  const struct {
    const char* action;
    std::vector<int> exits;
    std::size_t settings_events;
  } cases[] = {
      {"quit", {0}, 0}, {"prefs", {}, 1}, {"Quit", {}, 0}, {"", {}, 0}, {"prefs ", {}, 0},
  };
  for (const auto& c : cases) {
    // A new app for each case keeps exit requests and events from adding up.
    auto local = shell::fake::FakeApp::create();
    auto menu = local->add_window(config.label);
    auto main = local->add_window("main");
    menu->set_visible(true);
    // Actions must match exactly: `Quit` and `prefs ` with a trailing space only hide the menu.
    tray_menu::tray_menu_action(local, *menu, c.action);
    EXPECT_THAT(menu->operations(), ElementsAre("hide")) << c.action;
    EXPECT_FALSE(menu->visible()) << c.action;
    EXPECT_EQ(local->exit_requests(), c.exits) << c.action;
    const auto settings = local->payloads_of("open-settings");
    ASSERT_EQ(settings.size(), c.settings_events) << c.action;
    if (!settings.empty()) {
      EXPECT_TRUE(settings.front().is_null());
    }
    EXPECT_EQ(local->events().size(), c.settings_events) << c.action;
    EXPECT_EQ(main->visible(), c.settings_events == 1) << c.action;
  }
}

TEST_F(TrayTest, MenuActionsGoOnPastFailures) {
  auto menu = app->add_window(config.label);
  menu->fail("hide", "refused");
  tray_menu::tray_menu_action(app, *menu, "quit");
  EXPECT_EQ(app->exit_requests(), std::vector<int>{0});

  app->fail_emits("no webview");
  // There is no `main` window and emitting fails as well, yet the call returns normally and leaves
  // just the warning.
  tray_menu::tray_menu_action(app, *menu, "prefs");
  EXPECT_THAT(focus_log.lines(), ElementsAre("warning focus: window `main` not found"));
  EXPECT_TRUE(app->events().empty());
}

}  // namespace
