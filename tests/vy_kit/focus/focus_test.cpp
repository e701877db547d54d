/*
 * Drives show_and_focus against a fake app whose windows record the operations called on them, and
 * captures the focus log beside it. The tests compare the recorded order, the window's final state
 * and the log lines, for a missing window, for working steps and for failing ones.
 */
#include "vy_kit/focus/focus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log_capture.h"
#include "shell/fake/fake_app.h"

namespace {

using ::testing::ElementsAre;

class FocusTest : public ::testing::Test {
 protected:
  std::shared_ptr<shell::fake::FakeApp> app = shell::fake::FakeApp::create();
  commands_test::LogCapture focus_log{"zov_app::focus"};
};

TEST_F(FocusTest, MissingWindowOnlyWarns) {
  // Another window exists, so acting on the wrong one would show in its operations.
  auto other = app->add_window("tray-menu");
  vy_kit::focus::show_and_focus(app, "main");
  EXPECT_THAT(focus_log.lines(), ElementsAre("warning focus: window `main` not found"));
  EXPECT_TRUE(other->operations().empty());
}

TEST_F(FocusTest, RaisesThroughAMomentOnTopAndGivesBackTheTaskbarEntry) {
  const struct {
    const char* name;
    bool on_top;
    bool query_fails;
    const char* restored;
  } cases[] = {
      {"normal window", false, false, "set_always_on_top false"},
      {"window kept on top", true, false, "set_always_on_top true"},
      {"on-top query fails: taken as not on top", true, true, "set_always_on_top false"},
  };
  for (const auto& c : cases) {
    auto window = app->add_window("main");
    if (c.on_top) {
      ASSERT_TRUE(window->set_always_on_top(true));
    }
    // Drops the set_always_on_top made during setup, which would otherwise head the recorded list.
    window->clear_operations();
    window->set_native(42);
    // This window really is on top, yet the expected restore is false: a failed query counts as
    // not on top.
    if (c.query_fails) window->fail("is_always_on_top", "unknown");
    vy_kit::focus::show_and_focus(app, "main");
    // Matches the whole list in order; the second set_focus must come while the window is on top.
    EXPECT_THAT(window->operations(), ElementsAre("is_always_on_top", "show", "unminimize", "set_focus",
                                                  "native_handle", "set_always_on_top true", "set_focus", c.restored,
                                                  "set_skip_taskbar true", "set_skip_taskbar false"))
        << c.name;
    EXPECT_TRUE(window->visible()) << c.name;
    EXPECT_FALSE(window->skips_taskbar()) << c.name;
  }
  EXPECT_TRUE(focus_log.lines().empty());
}

TEST_F(FocusTest, EveryStepIsTriedWhenStepsFail) {
  auto window = app->add_window("main");
  for (const char* operation :
       {"is_always_on_top", "show", "unminimize", "set_focus", "native_handle", "set_always_on_top"}) {
    window->fail(operation, "refused");
  }
  vy_kit::focus::show_and_focus(app, "main");
  // The same ten calls as in the successful run: a failing step is still recorded and stops
  // nothing after it.
  EXPECT_EQ(window->operations().size(), 10u);
  EXPECT_FALSE(window->skips_taskbar());
  EXPECT_TRUE(focus_log.lines().empty());
}

}  // namespace
