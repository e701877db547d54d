/*
 * Checks the step from a page load to a scan. The bridge logs each load, and the first load with a
 * path to scan sets a shared flag and passes the path to a starter, which may run on another
 * thread. The tests wrap the real starter in a recorder, so they see both the paths handed over
 * and the events the scan sends to the fake application. Because the work goes on elsewhere, a
 * test first waits for a number of starts, for end events or for the starts to finish, and only
 * then reads results.
 */
#include "desktop/scan_bridge.h"

#include <gtest/gtest.h>

#include <barrier>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "command_fixture.h"
#include "commands/event_pump.h"
#include "commands/scan_commands.h"
#include "log_capture.h"
#include "support/temp_tree.h"

namespace zov_app {
namespace {

// Runs the real scan start and keeps the paths it was given.
class RecordingStarter {
 public:
  // Copying the returned function copies its share of `copies_`, which is how `when_settled` can
  // tell that a start is still under way. The function also holds `this`, so the recorder must
  // outlive every start.
  ScanStarter starter() {
    return [this, copy = copies_](const shell::AppHandle& app, const std::string& path) {
      // The scan is started before the lock is taken, and the path is recorded whether or not that
      // worked. A waiter that sees a path therefore knows that its start has already succeeded or
      // failed.
      shell::Status started = start_scan_with_states(app, path);
      std::lock_guard lock(mutex_);
      paths_.push_back(path);
      changed_.notify_all();
      return started;
    };
  }

  // Keeps the reasons a smoke run was ended with.
  SmokeFailure smoke_failure() {
    // Takes no share of `copies_`, so a stored failure callback does not upset the count in
    // `when_settled`.
    return [this](const std::string& reason) {
      std::lock_guard lock(mutex_);
      failures_.push_back(reason);
      changed_.notify_all();
    };
  }

  // The paths once `count` starts have happened; fewer after 30 s.
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock before the first sleep, so a start that happened
    // earlier is not missed, and a count of 0 returns at once.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return paths_.size() >= count; });
    return paths_;
  }

  // The smoke failures once `count` have happened; fewer after 30 s.
  std::vector<std::string> wait_for_failures(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return failures_.size() >= count; });
    return failures_;
  }

  // The paths once every start handed to another thread has ended: a start
  // holds a copy of the starter, so only ours and the bridge's are left.
  std::vector<std::string> when_settled() {
    // With one start still running the count is 3: the member, the bridge's copy and the start's
    // copy.
    EXPECT_TRUE(commands_test::eventually([&] { return copies_.use_count() <= 2; })) << "a start never ended";
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  std::shared_ptr<const int> copies_ = std::make_shared<const int>(0);  // one per copy of the starter
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> paths_;     // guarded by mutex_
  std::vector<std::string> failures_;  // guarded by mutex_
};

struct BridgeFixture {
  BridgeFixture() {
    tree.file("a/one.bin", 4096);
    tree.file("two.bin", 100);
    other.file("x.bin", 10);
  }

  // Makes a bridge that is ready for its first load, with the smoke flag matching `options`. Its
  // callbacks point into `recorder`, so it must be destroyed before the fixture; the tests declare
  // it after the fixture, which gives that order.
  std::unique_ptr<ScanBridge> bridge(const LaunchOptions& options) {
    states.smoke->flag->store(options.smoke_path.has_value());
    auto made = std::make_unique<ScanBridge>(options, fired, recorder.starter(), recorder.smoke_failure());
    made->attach(states.app);
    return made;
  }

  test_support::TempTree tree;
  test_support::TempTree other;
  commands_test::StatesApp states;
  std::shared_ptr<std::atomic<bool>> fired = std::make_shared<std::atomic<bool>>(false);
  RecordingStarter recorder;
};

const std::string kLine = "info on_page_load fired (autoscan bridge)";

TEST(ScanBridge, WithoutPathEveryLoadOnlyLogs) {
  commands_test::LogCapture log("zov_app");
  BridgeFixture fixture;
  const auto bridge = fixture.bridge(LaunchOptions{});

  bridge->on_page_load();
  bridge->on_page_load();

  EXPECT_EQ(log.lines(), (std::vector<std::string>{kLine, kLine}));
  EXPECT_FALSE(fixture.fired->load());
  EXPECT_EQ(fixture.states.epochs->last.load(), 0u);
}

TEST(ScanBridge, SmokePathIsScannedRatherThanAutoscanPath) {
  BridgeFixture fixture;
  // Both paths are set and lead to different trees, so the recorded path shows which one won.
  const auto bridge = fixture.bridge(LaunchOptions{fixture.tree.path(), fixture.other.path(), false});

  bridge->on_page_load();

  EXPECT_EQ(fixture.recorder.wait_for(1), std::vector<std::string>{fixture.tree.path()});
  // The list of events is complete only after the end event; read earlier, `back()` could be a
  // progress event or the list could be empty.
  ASSERT_TRUE(commands_test::wait_for_end_events(*fixture.states.app, 1));
  const std::vector<shell::Json> events = commands_test::scan_events(*fixture.states.app);
  EXPECT_EQ(events.front()["t"], "start");
  EXPECT_EQ(events.front()["path"], fixture.tree.path());
  // The page ends the smoke run: the done event waits for it, even for a page that subscribes late.
  EXPECT_EQ(fixture.states.app->retained(commands::kScanEventName), events.back());
  EXPECT_EQ(events.back()["t"], "done");
  EXPECT_TRUE(fixture.states.app->exit_requests().empty());
}

TEST(ScanBridge, FirstLoadScansAndLaterLoadsOnlyLog) {
  commands_test::LogCapture log("zov_app");
  BridgeFixture fixture;
  const auto bridge = fixture.bridge(LaunchOptions{std::nullopt, fixture.tree.path(), false});

  bridge->on_page_load();
  ASSERT_TRUE(commands_test::wait_for_end_events(*fixture.states.app, 1));
  bridge->on_page_load();
  bridge->on_page_load();

  // The recorded paths are checked as well as the epoch, because a second start that was refused
  // could leave the epoch at 1 but would still add a path here.
  EXPECT_EQ(fixture.recorder.when_settled(), std::vector<std::string>{fixture.tree.path()});
  EXPECT_EQ(fixture.states.epochs->last.load(), 1u);
  // The end event does not clear the scanning state by itself; it is still set at this point.
  EXPECT_TRUE(commands::is_scanning(*fixture.states.scan));
  EXPECT_EQ(log.messages_starting("on_page_load").size(), 3u);
  EXPECT_TRUE(fixture.states.app->exit_requests().empty());
}

TEST(ScanBridge, FiresOnceWhenLoadsRace) {
  BridgeFixture fixture;
  const auto bridge = fixture.bridge(LaunchOptions{std::nullopt, fixture.tree.path(), false});
  constexpr int kLoads = 8;
  // Holds the threads until the eighth arrives, so the loads reach the bridge as close together as
  // possible. Started one by one, the first could be done before the last began.
  std::barrier start(kLoads);

  std::vector<std::thread> loads;
  for (int i = 0; i < kLoads; ++i) {
    loads.emplace_back([&] {
      start.arrive_and_wait();
      bridge->on_page_load();
    });
  }
  for (std::thread& load : loads) load.join();

  // Waiting for the starts to end comes first: a second start still on its way would not yet be in
  // the list.
  EXPECT_EQ(fixture.recorder.when_settled().size(), 1u);
  ASSERT_TRUE(commands_test::wait_for_end_events(*fixture.states.app, 1));
  EXPECT_EQ(fixture.states.epochs->last.load(), 1u);
  EXPECT_EQ(commands_test::end_events(*fixture.states.app).size(), 1u);
}

TEST(ScanBridge, MissingPathEndsOnlyASmokeRunSayingWhy) {
  for (const bool smoke : {true, false}) {
    BridgeFixture fixture;
    // `path` only forms a name inside the tree; nothing is created there, so the scan start has to
    // refuse it.
    const std::string missing = fixture.tree.path("missing");
    const auto bridge = fixture.bridge(smoke ? LaunchOptions{missing, std::nullopt, false}
                                             : LaunchOptions{std::nullopt, missing, false});
    bridge->on_page_load();
    ASSERT_EQ(fixture.recorder.when_settled().size(), 1u);
    // For the autoscan run the count is 0 and the wait returns at once, so the empty list means
    // something only because the start has settled above.
    EXPECT_EQ(fixture.recorder.wait_for_failures(smoke ? 1 : 0),
              smoke ? std::vector<std::string>{"路径不存在: " + missing} : std::vector<std::string>{})
        << "smoke " << smoke;
  }
}

TEST(ScanBridge, MissingPathScansNothingAndIsNotRetried) {
  BridgeFixture fixture;
  const auto bridge = fixture.bridge(LaunchOptions{std::nullopt, fixture.tree.path("later"), false});

  bridge->on_page_load();
  ASSERT_EQ(fixture.recorder.wait_for(1).size(), 1u);
  // Created only after the failed start has been recorded. Made earlier, the start on its other
  // thread might find the directory and scan it.
  fixture.tree.dir("later");
  bridge->on_page_load();

  // The flag stays set although the start failed, which is why the second load does not try again
  // even though the path now exists.
  EXPECT_TRUE(fixture.fired->load());
  EXPECT_EQ(fixture.recorder.when_settled().size(), 1u);
  // A refused start uses up no epoch, so the value is still 0.
  EXPECT_EQ(fixture.states.epochs->last.load(), 0u);
  EXPECT_FALSE(commands::is_scanning(*fixture.states.scan));
  EXPECT_TRUE(commands_test::scan_events(*fixture.states.app).empty());
}

}  // namespace
}  // namespace zov_app
