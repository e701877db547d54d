/*
 * Checks how a tray menu whose page has stopped answering is noticed and its window replaced. A
 * show places the window, asks the page to fit itself and starts a thread that sleeps 3 s, then
 * compares the page's last answer with the time of the show. If there was no answer since, a
 * second thread rebuilds the window. The generation counter ties a check to the window it was
 * started for. Clock, sleeps and threads come from the fake runtime, so the tests don't really
 * wait.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tray_fixture.h"

namespace {

namespace tray_menu = vy_kit::tray_menu;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vy_kit_test::TrayTest;

// The fake records a script with the prefix "eval ". The `&&` makes the call do nothing on a page
// that hasn't defined the function yet.
const std::string kFitEval = "eval window.__zqTrayFit && window.__zqTrayFit();";

class StalenessTest : public TrayTest {
 protected:
  StalenessTest() {
    window = build_window();
    app->set_cursor(shell::CursorPosition{300, 400});
    // The counter is global, so tests compare with this starting value, taken after the window is
    // built, and not with a fixed number.
    generation = tray_menu::TRAY_MENU_GEN.load();
    runtime.set_now(1000);
  }

  // Joining also covers the recovery thread that the check may start. Without it the assertions
  // would race with both threads.
  void show_and_wait() {
    tray_menu::show_tray_menu(app, config);
    runtime.join_threads();
  }

  // This reference keeps the fake object readable after its window is destroyed, so tests can
  // still inspect its operations.
  std::shared_ptr<shell::fake::FakeWindow> window;
  std::uint64_t generation = 0;
};

// `resize_tray_menu` is the page's answer and acts as its heartbeat. An answer at 1000 to a show
// at 1000 still counts, so the comparison with the show time is inclusive.
TEST_F(StalenessTest, PageThatAnswersAfterTheShowKeepsItsWindow) {
  const struct {
    const char* name;
    std::int64_t answered_at;
  } cases[] = {{"later", 1500}, {"same millisecond", 1000}};
  for (const auto& c : cases) {
    commands_test::LogCapture log{"zov_app::tray_menu"};
    runtime.set_now(1000);
    // The action runs on the check's thread, after the show and before the comparison. That thread
    // is joined within the same iteration, so capturing `c` by reference holds.
    runtime.during_sleep(3s, [&] {
      runtime.set_now(c.answered_at);
      EXPECT_EQ(tray_menu::resize_tray_menu(*window, 210, 108), std::nullopt);
    });
    show_and_wait();
    EXPECT_THAT(log.lines(), ElementsAre("info show_tray_menu invoked")) << c.name;
    EXPECT_EQ(window_now(), window) << c.name;
    EXPECT_FALSE(window->destroyed()) << c.name;
  }
  EXPECT_THAT(window->operations(), ::testing::Contains(kFitEval));
  EXPECT_THAT(runtime.sleeps(), ElementsAre(3s, 3s));
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation);
  EXPECT_EQ(app->built_windows().size(), 1u);
}

TEST_F(StalenessTest, PageThatNeverAnswersGetsItsWindowRebuiltPlacedAndShown) {
  // One millisecond before the show at 1000, the latest heartbeat that still counts as stale.
  tray_menu::TRAY_WEBVIEW_TOUCH.store(999);
  show_and_wait();
  EXPECT_THAT(tray_log.lines(),
              ElementsAre("info show_tray_menu invoked",
                          "error tray-menu webview stale (no heartbeat since show at 1000), recreating window",
                          "info tray-menu window recreated after webview failure"));
  EXPECT_THAT(window->operations(),
              ElementsAre("current_monitor", "set_position 300,400", "show", "set_focus", kFitEval, "destroy"));
  const auto rebuilt = window_now();
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, window);
  // The rebuilt window gets placed and shown but no fit call, so recovery doesn't go through
  // `show_tray_menu` again. Hence there is no second 3 s check, and a page that stays silent
  // doesn't cause a chain of rebuilds.
  EXPECT_THAT(rebuilt->operations(), ElementsAre("current_monitor", "set_position 300,400", "show", "set_focus"));
  EXPECT_TRUE(rebuilt->visible());
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation + 1);
  EXPECT_EQ(app->built_windows().size(), 2u);
  // One thread for the check and one for the recovery.
  EXPECT_EQ(runtime.started(), 2);
  EXPECT_THAT(runtime.sleeps(), ElementsAre(3s));
}

TEST_F(StalenessTest, FitCallThatCannotBeDispatchedIsLoggedAndTheCheckStillRuns) {
  window->fail("eval", "webview gone");
  show_and_wait();
  EXPECT_THAT(tray_log.lines(),
              ElementsAre("info show_tray_menu invoked", "warning tray-menu fit eval dispatch failed: webview gone",
                          "error tray-menu webview stale (no heartbeat since show at 1000), recreating window",
                          "info tray-menu window recreated after webview failure"));
}

// The rebuild during the sleep raises the generation, so the waking check finds it changed and
// ends. Otherwise it would replace the new window for the silence of the old one; the second built
// window here comes from the action.
TEST_F(StalenessTest, CheckFromBeforeARebuildDoesNothing) {
  runtime.during_sleep(3s, [&] { EXPECT_TRUE(tray_menu::recreate_tray_menu_sync(app, config)); });
  show_and_wait();
  EXPECT_THAT(tray_log.lines(), ElementsAre("info show_tray_menu invoked"));
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation + 1);
  EXPECT_EQ(app->built_windows().size(), 2u);
  EXPECT_EQ(runtime.started(), 1);
}

// The old window is destroyed before the new one is built, so a failed build leaves no window at
// all. The generation rises only once a build succeeds.
TEST_F(StalenessTest, FailedRebuildIsLoggedAndLeavesTheGeneration) {
  app->fail_builds("no display");
  show_and_wait();
  EXPECT_THAT(tray_log.lines(),
              ElementsAre("info show_tray_menu invoked",
                          "error tray-menu webview stale (no heartbeat since show at 1000), recreating window",
                          "error tray-menu window recreate failed: no display"));
  EXPECT_EQ(window_now(), nullptr);
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation);
}

// The first start, the check, succeeds and the second, the recovery, throws. The failure is
// reported on stderr and in the log. The old window survives because destroying it is the
// recovery's work.
TEST_F(StalenessTest, RecoveryThatCannotStartEndsOnlyTheCheck) {
  runtime.fail_starts_after(1);
  ::testing::internal::CaptureStderr();
  show_and_wait();
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("failed to spawn thread\n"));
  EXPECT_THAT(panic_log.lines(), ElementsAre("error panic: failed to spawn thread"));
  EXPECT_EQ(tray_log.lines().back(),
            "error tray-menu webview stale (no heartbeat since show at 1000), recreating window");
  EXPECT_FALSE(window->destroyed());
  EXPECT_EQ(app->built_windows().size(), 1u);
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation);
}

// A show doesn't build a missing window: it returns before any thread starts, so no check follows
// that could lead to a rebuild.
TEST_F(StalenessTest, RightClickWithoutTheWindowOnlyWarns) {
  ASSERT_TRUE(window->destroy());
  show_and_wait();
  EXPECT_THAT(tray_log.lines(),
              ElementsAre("info show_tray_menu invoked", "warning tray-menu window `tray-menu` not found"));
  EXPECT_THAT(window->operations(), ElementsAre("destroy"));
  EXPECT_EQ(runtime.started(), 0);
  EXPECT_EQ(app->built_windows().size(), 1u);
}

// A rebuild polls every 10 ms until the old window is gone, at most 100 times, about 1 s in all.
// After that it builds anyway.
TEST_F(StalenessTest, RebuildWaitsBoundedlyForTheOldWindowToGo) {
  const struct {
    const char* name;
    bool destroy_delivered;
    int goes_after_waits;  // -1: never
    std::size_t waits;
  } cases[] = {
      {"gone at once", true, 0, 0},
      {"not delivered, goes later", false, 3, 3},
      {"not delivered, never goes", false, -1, 100},
  };
  for (const auto& c : cases) {
    commands_test::LogCapture log{"zov_app::tray_menu"};
    // A fresh runtime per case makes the list of sleeps start empty, so its length is the number
    // of waits.
    vy_kit_test::FakeRuntime local_runtime;
    auto old = window_now();
    const std::uint64_t before = tray_menu::TRAY_MENU_GEN.load();
    if (!c.destroy_delivered) old->fail("destroy", "gone away");
    int waits = 0;
    local_runtime.during_sleep(10ms, [&] {
      // `waits` is at least 1 here, so the values 0 and -1 never match. With 3, the window goes
      // during the third sleep, the next look finds it gone, and three sleeps are recorded.
      if (++waits != c.goes_after_waits) return;
      // The failure set above must be lifted first, or this destroy would be refused too.
      old->succeed("destroy");
      ASSERT_TRUE(old->destroy());
    });
    const auto rebuilt = tray_menu::recreate_tray_menu_sync(app, config);
    ASSERT_TRUE(rebuilt) << c.name;
    EXPECT_EQ(rebuilt.value(), app->get_window(config.label)) << c.name;
    EXPECT_NE(rebuilt.value(), old) << c.name;
    EXPECT_EQ(local_runtime.sleeps(), std::vector<std::chrono::milliseconds>(c.waits, 10ms)) << c.name;
    EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), before + 1) << c.name;
    if (c.destroy_delivered) {
      EXPECT_TRUE(log.lines().empty()) << c.name;
    } else {
      EXPECT_THAT(log.lines(), ElementsAre("error tray-menu destroy failed: gone away")) << c.name;
    }
  }
}

// With no old window there is nothing to destroy or wait for, yet the successful build still
// counts as a new generation.
TEST_F(StalenessTest, RebuildWithoutAWindowBuildsAndFailedBuildKeepsTheGeneration) {
  ASSERT_TRUE(window->destroy());
  ASSERT_TRUE(tray_menu::recreate_tray_menu_sync(app, config));
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation + 1);
  EXPECT_TRUE(runtime.sleeps().empty());

  app->fail_builds("no display");
  const auto failed = tray_menu::recreate_tray_menu_sync(app, config);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no display");
  EXPECT_EQ(tray_menu::TRAY_MENU_GEN.load(), generation + 1);
}

}  // namespace
