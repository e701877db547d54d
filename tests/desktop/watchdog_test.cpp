/*
 * Calls watchdog_check directly on a fake app, with a held or empty scan handle, a chosen state of
 * the `main` window, a fixed heartbeat and a clock that returns a set number, so no test waits for
 * real time. The stall flag is the only state carried from one call to the next, and it decides
 * whether a line is due. A table covers single calls from a given flag. Two further tests cover a
 * sequence of calls and a call without a log capture.
 */
#include "desktop/watchdog.h"

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "log_capture.h"

namespace zov_app {
namespace {

enum class Main { Missing, Visible, Hidden, QueryFails };

// One call of the check: the flag goes in as `stall_before` and must come out as `stall_after`.
// `lines` is the whole captured log, so an empty list demands silence.
struct Case {
  const char* name;
  bool scan_held;
  Main main;
  std::uint64_t heartbeat;
  std::uint64_t now;
  bool stall_before;
  bool stall_after;
  std::vector<std::string> lines;
};

constexpr std::uint64_t kBeat = 1'700'000'000'000;

// The limit is exclusive: an age of 8000 ms is quiet, 8001 is a stall. A clock behind the
// heartbeat must give age 0, since the unsigned difference for `kBeat - 5` would wrap to a huge
// age and look like a stall. A missing handle clears the flag without a line, whereas a hidden or
// missing `main` and a heartbeat of 0 leave the flag as it was.
const Case kCases[] = {
    {"age_8000_is_quiet", true, Main::Visible, kBeat, kBeat + 8000, false, false, {}},
    {"age_8001_reports_the_stall",
     true,
     Main::Visible,
     kBeat,
     kBeat + 8001,
     false,
     true,
     {"error webview heartbeat lost 8001ms — 渲染进程疑似崩溃/冻结(扫描中心跳对账)"}},
    {"stall_reported_once", true, Main::Visible, kBeat, kBeat + 60000, true, true, {}},
    {"fresh_heartbeat_reports_the_recovery_with_its_age",
     true,
     Main::Visible,
     kBeat,
     kBeat + 1500,
     true,
     false,
     {"info webview heartbeat recovered (静默 1500ms 后恢复)"}},
    {"fresh_heartbeat_without_stall_is_quiet", true, Main::Visible, kBeat, kBeat + 100, false, false, {}},
    {"heartbeat_ahead_of_the_clock_is_age_0",
     true,
     Main::Visible,
     kBeat,
     kBeat - 5,
     true,
     false,
     {"info webview heartbeat recovered (静默 0ms 后恢复)"}},
    {"clock_before_1970_is_age_0",
     true,
     Main::Visible,
     kBeat,
     0,
     true,
     false,
     {"info webview heartbeat recovered (静默 0ms 后恢复)"}},
    {"no_scan_handle_clears_the_stall_silently", false, Main::Visible, kBeat, kBeat + 60000, true, false, {}},
    {"no_scan_handle_reports_nothing", false, Main::Visible, kBeat, kBeat + 60000, false, false, {}},
    {"hidden_main_keeps_the_stall", true, Main::Hidden, kBeat, kBeat + 100, true, true, {}},
    {"hidden_main_reports_no_stall", true, Main::Hidden, kBeat, kBeat + 60000, false, false, {}},
    {"missing_main_keeps_the_stall", true, Main::Missing, kBeat, kBeat + 100, true, true, {}},
    {"failed_visibility_question_counts_as_hidden", true, Main::QueryFails, kBeat, kBeat + 60000, false, false, {}},
    {"no_heartbeat_yet_reports_nothing", true, Main::Visible, 0, kBeat, false, false, {}},
    {"no_heartbeat_yet_keeps_the_stall", true, Main::Visible, 0, kBeat, true, true, {}},
};

// Sets only the handle, under the state's mutex, without going through start_scan.
void hold_scan(commands::ScanState& scans, bool held) {
  std::lock_guard lock(scans.mutex);
  scans.handle = held ? std::make_shared<scanner::ScanHandle>(std::make_shared<scanner::Control>()) : nullptr;
}

void add_main(shell::fake::FakeApp& app, Main main) {
  if (main == Main::Missing) return;
  const auto window = app.add_window("main");
  window->set_visible(main == Main::Visible);
  if (main == Main::QueryFails) window->fail("is_visible", "window gone");
}

class WatchdogCheckTest : public testing::TestWithParam<Case> {};

TEST_P(WatchdogCheckTest, Check) {
  const Case& c = GetParam();
  commands_test::LogCapture log("zov_app");
  commands_test::StatesApp states;
  hold_scan(*states.scan, c.scan_held);
  add_main(*states.app, c.main);
  std::atomic<bool> stall{c.stall_before};
  const std::atomic<std::uint64_t> heartbeat{c.heartbeat};

  watchdog_check(*states.app, stall, heartbeat, [&] { return c.now; });

  // Flag and log are checked separately because the flag may change with no line, as when the scan
  // handle is gone.
  EXPECT_EQ(stall.load(), c.stall_after);
  EXPECT_EQ(log.lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Watchdog, WatchdogCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The first call sets the flag and logs, the second finds it set and stays silent, the third
// clears it for want of a handle, and the fourth logs again: two lines from four calls.
TEST(Watchdog, StallAfterCancelIsReportedAgain) {
  commands_test::LogCapture log("zov_app");
  commands_test::StatesApp states;
  add_main(*states.app, Main::Visible);
  std::atomic<bool> stall{false};
  const std::atomic<std::uint64_t> heartbeat{kBeat};
  const MillisClock late = [] { return kBeat + 9000; };

  hold_scan(*states.scan, true);
  watchdog_check(*states.app, stall, heartbeat, late);
  watchdog_check(*states.app, stall, heartbeat, late);
  hold_scan(*states.scan, false);
  watchdog_check(*states.app, stall, heartbeat, late);
  hold_scan(*states.scan, true);
  watchdog_check(*states.app, stall, heartbeat, late);

  const std::string lost = "error webview heartbeat lost 9000ms — 渲染进程疑似崩溃/冻结(扫描中心跳对账)";
  EXPECT_EQ(log.lines(), (std::vector<std::string>{lost, lost}));
}

// Has no LogCapture, unlike the other tests: the flag must be set whether or not anything takes
// the line.
TEST(Watchdog, FlagChangesWhenTheLogDropsTheLine) {
  commands_test::StatesApp states;
  hold_scan(*states.scan, true);
  add_main(*states.app, Main::Visible);
  std::atomic<bool> stall{false};
  const std::atomic<std::uint64_t> heartbeat{kBeat};

  watchdog_check(*states.app, stall, heartbeat, [] { return kBeat + 9000; });

  EXPECT_TRUE(stall.load());
}

}  // namespace
}  // namespace zov_app
