/*
 * Checks how the tray menu's position is worked out from the cursor, the monitor and the window's
 * size, and how the window is built. Tests put the inputs or failures into the fake shell, call
 * `position_and_show_tray_menu`, then read the position and the ordered operations back from the
 * fake window. The expected order is monitor query, move, show, focus, with the cursor needed
 * before any of them. Failures go to the log instead of the caller, so the captured log lines are
 * part of the expected result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tray_fixture.h"
#include "vy_kit/tray_menu/tray_menu_placement.h"

namespace shell {

// gtest finds this by argument-dependent lookup, so it has to sit in the namespace of
// `PhysicalPosition`. Without it a failed comparison could show raw bytes instead of coordinates.
void PrintTo(const PhysicalPosition& position, std::ostream* out) { *out << position.x << "," << position.y; }

}  // namespace shell

namespace {

namespace tray_menu = vy_kit::tray_menu;
using ::testing::ElementsAre;
using vy_kit_test::full_hd;
using vy_kit_test::TrayTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// In C++ a double outside the target's range makes the cast undefined, so clamping has to come
// before it. The two targets differ: 3e9 is cut to 2147483647 as a signed coordinate but fits as
// an unsigned length, and -1.9 becomes -1 as a coordinate but 0 as a length.
TEST(TrayPlacement, ConversionsClampTruncateTowardZeroAndMapNaNToZero) {
  const struct {
    double value;
    std::int32_t coordinate;
    std::uint32_t length;
  } cases[] = {
      {0.0, 0, 0},
      {1.9, 1, 1},
      {-1.9, -1, 0},
      {2147483647.5, 2147483647, 2147483647u},
      {3e9, 2147483647, 3000000000u},
      {-3e9, -2147483647 - 1, 0},
      {5e9, 2147483647, 4294967295u},
      {4294967295.9, 2147483647, 4294967295u},
      {kInf, 2147483647, 4294967295u},
      {-kInf, -2147483647 - 1, 0},
      {kNaN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tray_menu::to_physical_coordinate(c.value), c.coordinate) << c.value;
    EXPECT_EQ(tray_menu::to_physical_length(c.value), c.length) << c.value;
  }
}

struct PlacementCase {
  const char* name;
  shell::CursorPosition cursor;
  // An empty value stands for a query that succeeds and finds no monitor; a query that fails has
  // its own test below.
  std::optional<shell::Monitor> monitor;
  std::optional<shell::PhysicalSize> outer_size;  // none: the query fails
  shell::PhysicalPosition expected;
};

// A menu is pulled left when x plus width passes the monitor's right edge, and up when y plus
// height passes the bottom edge less 48 px times the scale. For the corner case, 1900 + 210 > 1920
// gives 1920 - 210 - 4 = 1706, and 1070 + 108 > 1032 gives 1070 - 108 - 8 = 954. The horizontal
// pull starts from the monitor's edge, the vertical one from the cursor.
TEST_F(TrayTest, MenuGoesBesideTheCursorInsideTheMonitorAndAboveItsBottomBand) {
  const shell::Monitor hidpi{{0, 0}, {3840, 2160}, 2.0};
  // The right edge of this monitor is -1920 + 1920 = 0, so the edge must be computed from origin
  // plus width: -50 + 210 passes 0 and x becomes 0 - 210 - 4 = -214.
  const shell::Monitor left_of_primary{{-1920, 0}, {1920, 1080}, 1.0};
  // With the outer size unknown, the configured 210 x 108 times 1.5 gives 315 x 162. Then 1700 +
  // 315 passes 1920, and 1000 + 162 passes 1080 - 72 = 1008, so both axes are pulled.
  const shell::Monitor scaled{{0, 0}, {1920, 1080}, 1.5};
  const shell::PhysicalSize menu{210, 108};
  const PlacementCase cases[] = {
      {"no monitor: at the cursor", {1800, 1050}, std::nullopt, menu, {1800, 1050}},
      {"no monitor: fractions truncated", {12.9, -3.7}, std::nullopt, menu, {12, -3}},
      {"room on both sides", {100, 100}, full_hd(), menu, {100, 100}},
      {"right edge: 4 px left of it", {1800, 500}, full_hd(), menu, {1920 - 210 - 4, 500}},
      {"right edge touched exactly: stays", {1710, 500}, full_hd(), menu, {1710, 500}},
      {"bottom band: 8 px above the cursor", {500, 1000}, full_hd(), menu, {500, 1000 - 108 - 8}},
      {"band edge touched exactly: stays", {500, 1080 - 48 - 108}, full_hd(), menu, {500, 924}},
      {"corner: both pulled", {1900, 1070}, full_hd(), menu, {1706, 954}},
      {"band scales, offsets do not", {3000, 1900}, hidpi, shell::PhysicalSize{420, 216}, {3000, 1900 - 216 - 8}},
      // The menu's bottom edge at 2076 reaches into the band of 96 px, not into one of 48.
      {"menu reaching the scaled band only: pulled", {3000, 1860}, hidpi, shell::PhysicalSize{420, 216}, {3000, 1636}},
      {"monitor left of the origin", {-50, 200}, left_of_primary, menu, {-214, 200}},
      {"outer size unknown: configured size times scale",
       {1700, 1000},
       scaled,
       std::nullopt,
       {1920 - 315 - 4, 1000 - 162 - 8}},
      {"NaN cursor: comparisons false, 0", {kNaN, kNaN}, full_hd(), menu, {0, 0}},
      {"far cursor clamped", {1e10, -1e10}, std::nullopt, menu, {2147483647, -2147483647 - 1}},
  };
  for (const auto& c : cases) {
    // Each case has a window of its own, so the position and operations read below come from that
    // case alone.
    auto window = app->add_window(config.label);
    window->set_monitor(c.monitor);
    if (c.outer_size) {
      window->set_outer_size(*c.outer_size);
    } else {
      window->fail("outer_size", "unknown");
    }
    app->set_cursor(c.cursor);
    tray_menu::position_and_show_tray_menu(app, *window, config);
    EXPECT_EQ(window->position(), c.expected) << c.name;
    EXPECT_TRUE(window->visible()) << c.name;
    EXPECT_EQ(window->operations().back(), "set_focus") << c.name;
  }
  // A missing monitor and an unknown outer size are handled by fallbacks without a log line.
  EXPECT_TRUE(tray_log.lines().empty());
}

// The same cursor with a known full HD monitor would end at 1706,954. Here it stays at 1900,1070,
// so a failed query is treated like no monitor, and the menu still gets shown.
TEST_F(TrayTest, MonitorQueryFailurePlacesTheMenuAtTheCursor) {
  auto window = app->add_window(config.label);
  window->set_monitor(full_hd());
  window->fail("current_monitor", "no screen");
  app->set_cursor(shell::CursorPosition{1900, 1070});
  tray_menu::position_and_show_tray_menu(app, *window, config);
  EXPECT_THAT(window->operations(), ElementsAre("current_monitor", "set_position 1900,1070", "show", "set_focus"));
}

// The cursor is read before the window is touched: on failure even the monitor query is absent
// from the operations. Showing the menu anyway would put it at a stale place.
TEST_F(TrayTest, CursorFailureLeavesTheMenuWhereItIsAndHidden) {
  auto window = app->add_window(config.label);
  app->set_cursor(shell::Error{"no pointer"});
  tray_menu::position_and_show_tray_menu(app, *window, config);
  EXPECT_TRUE(window->operations().empty());
  EXPECT_FALSE(window->visible());
  EXPECT_THAT(tray_log.lines(), ElementsAre("error tray-menu cursor_position failed: no pointer"));
}

// Move, show and focus don't depend on each other's success. The fake records an operation even
// when it fails, so the same four entries are expected in every case.
TEST_F(TrayTest, FailedMoveShowOrFocusIsLoggedAndTheRestStillHappens) {
  const struct {
    const char* operation;
    const char* line;
  } cases[] = {
      {"set_position", "error tray-menu set_position failed: refused"},
      {"show", "error tray-menu show failed: refused"},
      {"set_focus", "error tray-menu set_focus failed: refused"},
  };
  for (const auto& c : cases) {
    // A capture per case keeps the lines of earlier cases out of the exact match below.
    commands_test::LogCapture log{"zov_app::tray_menu"};
    auto window = app->add_window(config.label);
    window->fail(c.operation, "refused");
    app->set_cursor(shell::CursorPosition{10, 20});
    tray_menu::position_and_show_tray_menu(app, *window, config);
    EXPECT_THAT(window->operations(), ElementsAre("current_monitor", "set_position 10,20", "show", "set_focus"))
        << c.operation;
    EXPECT_THAT(log.lines(), ElementsAre(c.line));
  }
}

TEST_F(TrayTest, WindowIsBuiltHiddenFramelessOnTopWithoutTaskbarEntryOrFocus) {
  ASSERT_TRUE(tray_menu::build_tray_menu_window(app, config));
  const auto built = app->built_windows();
  // Fatal, because `front()` on an empty vector is undefined.
  ASSERT_EQ(built.size(), 1u);
  const shell::WindowConfig& window = built.front();
  EXPECT_EQ(window.label, "tray-menu");
  EXPECT_EQ(window.url, "tray_menu.html?v=2");
  EXPECT_EQ(window.title, "VorntideTrayMenu");
  // This size is logical; the physical size depends on the monitor's scale, as in the fallback
  // case of the placement test.
  EXPECT_EQ(window.inner_size, (shell::LogicalSize{210.0, 108.0}));
  EXPECT_FALSE(window.resizable);
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(window.transparent);
  EXPECT_FALSE(window.decorations);
  EXPECT_FALSE(window.shadow);
  EXPECT_TRUE(window.always_on_top);
  EXPECT_TRUE(window.skip_taskbar);
  EXPECT_FALSE(window.focused);
  // Comparing with a default-constructed config shows that the builder leaves these fields alone,
  // without repeating their values here.
  const shell::WindowConfig defaults;
  EXPECT_EQ(window.min_inner_size, defaults.min_inner_size);
  EXPECT_EQ(window.center, defaults.center);
  EXPECT_EQ(window.maximizable, defaults.maximizable);
  EXPECT_EQ(window.minimizable, defaults.minimizable);
  EXPECT_EQ(window.closable, defaults.closable);

  // The shell's build error must reach the caller unchanged; the fatal check guards the read of
  // `error()`.
  app->fail_builds("no display");
  const auto failed = tray_menu::build_tray_menu_window(app, config);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no display");
}

}  // namespace
