/*
 * Runs scans through the command functions and follows them by the events the page receives, the
 * log records and the stored tree. Most tests use the scripted file system, whose gate holds
 * listings back, so that a pause, cancel or second start surely meets a running scan. Epochs count
 * up from 1 with each accepted start and tie events and trees to their scan. Since scans and their
 * event pumps run on their own threads, results are polled for, and the fixture waits for those
 * threads before its members go.
 */
#include "commands/scan_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <thread>

#include "command_fixture.h"
#include "commands/event_pump.h"
#include "commands/states.h"
#include "log_capture.h"
#include "platform/files/paths.h"
#include "scanner/records.h"
#include "support/fake_dir_search.h"
#include "support/temp_tree.h"

namespace {

using namespace std::chrono_literals;
using commands_test::end_events;
using commands_test::eventually;
using commands_test::scan_events;
using commands_test::wait_for_end_events;
using test_support::dir_entry;
using test_support::file_entry;
using test_support::listed;
using test_support::reparse_entry;
using test_support::with_dots;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Scans run against a scripted file system rooted at a real temporary
// folder; a gate holds every listing until it opens.
class ScanCommandsTest : public ::testing::Test {
 protected:
  ScanCommandsTest() {
    // The root holds f with 10 bytes and the folder a, which holds g with 5, so a complete scan
    // reports 15 bytes.
    fake->listings[platform::search_pattern(root)] = listed(with_dots({file_entry("f", 10), dir_entry("a")}));
    fake->listings[platform::search_pattern(platform::join_path(root, "a"))] = listed(with_dots({file_entry("g", 5)}));
  }

  ~ScanCommandsTest() override {
    // Listings held by the gate would never return, and the waits below would run out.
    open_gate();
    // Every scan thread holds the scripted file system; it is ours alone once they have ended.
    EXPECT_TRUE(eventually([&] { return fake.use_count() == 1; })) << "scan threads still running";
    // Each event pump holds the application until it ends.
    EXPECT_TRUE(eventually([&] { return s.app.use_count() == 1; })) << "event pumps still running";
  }

  void close_gate() {
    // Installs the hook only and does not reset the flag: once opened, the gate stays open for
    // later scans of the same test. The hook has its own reference to the flag.
    fake->on_next = [gate = gate](std::size_t) {
      while (!gate->load()) std::this_thread::sleep_for(1ms);
    };
  }
  void open_gate() { gate->store(true); }

  // Starts on the scripted file system; tests with real files call commands::start_scan without
  // the last argument.
  shell::Status start(const std::string& path) {
    return commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, path, test_support::fake_system(fake));
  }
  shell::Status start() { return start(root); }

  // Events of overlapping scans share one list, so a scan's own sequence has to be picked out by
  // epoch.
  std::vector<shell::Json> events_of_epoch(std::uint64_t epoch) const {
    std::vector<shell::Json> found;
    for (const shell::Json& event : scan_events(*s.app)) {
      if (event["epoch"] == epoch) found.push_back(event);
    }
    return found;
  }

  commands_test::LogCapture log{"zov_app::commands"};
  test_support::TempTree temp;
  // Members are initialized in the order of declaration, so temp has to stand above this.
  const std::string root = temp.path();
  std::shared_ptr<test_support::FakeDirSearch> fake = std::make_shared<test_support::FakeDirSearch>();
  // Starts closed, but holds nothing until close_gate installs the hook.
  std::shared_ptr<std::atomic<bool>> gate = std::make_shared<std::atomic<bool>>(false);
  commands_test::StatesApp s;
};

TEST_F(ScanCommandsTest, ScanOfARealFolderReachesThePageAndItsTreeStays) {
  // Real files this time: 100 bytes in the root and 50 in sub make the 150 expected below.
  temp.file("big.bin", 100);
  temp.file("sub/g.bin", 50);
  ASSERT_TRUE(commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, root));
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));

  const auto events = scan_events(*s.app);
  EXPECT_EQ(events.front()["t"], "start");
  EXPECT_EQ(events.front()["path"], platform::scan_root(root));
  EXPECT_EQ(events.back()["t"], "done");
  EXPECT_EQ(events.back()["bytes"], 150);
  EXPECT_EQ(events.back()["epoch"], 1);
  EXPECT_TRUE(commands::is_scanning(*s.scan)) << "a completed scan's handle stays held";

  const auto page = commands::list_children(1, 0, std::nullopt, *s.trees);
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->path, root);
  EXPECT_EQ(page->s, 150u);
  ASSERT_EQ(page->items.size(), 2u);
  // sub comes first with 50 bytes against 100 for big.bin, so size alone does not set the order.
  // The root has index 0 and sub index 1.
  EXPECT_EQ(page->items[0].n, "sub");
  EXPECT_EQ(page->items[0].idx, 1u);
  EXPECT_EQ(page->items[1].n, "big.bin");
  // Counts the files directly in this folder, while the summary's files=2 includes the one in sub.
  EXPECT_EQ(page->files_total, 1u);

  // The summary is awaited separately, because the end event does not show that it has been
  // logged.
  ASSERT_TRUE(eventually([&] { return !log.messages_starting("scan summary").empty(); }));
  EXPECT_THAT(log.messages_starting("start_scan"),
              ElementsAre("start_scan path=" + root + " epoch=1", "start_scan worker pool launched epoch=1"));
  EXPECT_THAT(log.messages_starting("scan summary")[0], StartsWith("scan summary epoch=1 bytes=150 files=2 dirs="));
  // The two nodes are the root and sub; files get none.
  EXPECT_THAT(log.messages_starting("scan summary")[0], HasSubstr(" cancelled=false tree_nodes=2 rss_mb="));
}

TEST_F(ScanCommandsTest, ExistingFileIsAcceptedAsScanPath) {
  temp.file("only.bin", 7);
  EXPECT_TRUE(commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, temp.path("only.bin")));
  EXPECT_TRUE(wait_for_end_events(*s.app, 1));
}

#ifndef _WIN32
// A typed "~" or "~/..." names the home folder; other tildes stay as typed.
TEST_F(ScanCommandsTest, TildeStartsFromTheHomeFolder) {
  temp.file("home/sub/a.bin", 30);
  temp.file("home/b.bin", 12);
  const std::string home = temp.path("home");
  // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
  // is kept to tell an unset HOME from an empty one when restoring.
  const char* saved = std::getenv("HOME");
  const std::string saved_home = saved != nullptr ? saved : "";
  ::setenv("HOME", (home + "/").c_str(), 1);
  // HOME is set with a slash at its end, yet "~" must give the folder without it, while "~/" keeps
  // the typed one. Both see 30 + 12 = 42 bytes.
  const struct {
    std::string typed;
    std::string root;
    std::uint64_t bytes;
  } cases[] = {{"~", home, 42}, {"~/sub", home + "/sub", 30}, {"~/", home + "/", 42}};
  std::size_t ends = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, c.typed)) << c.typed;
    // ends is also the epoch of the scan just started: the first case waits for one end event and
    // reads the tree of epoch 1.
    ASSERT_TRUE(wait_for_end_events(*s.app, ++ends)) << c.typed;
    EXPECT_EQ(end_events(*s.app).back()["bytes"], c.bytes) << c.typed;
    const auto page = commands::list_children(ends, 0, std::nullopt, *s.trees);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->path, c.root) << c.typed;
  }
  for (const std::string typed : {"~nobody-such", "~~", "sub/~"}) {
    const shell::Status refused = commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, typed);
    ASSERT_FALSE(refused) << typed;
    // The error repeats the path as typed, with the tilde in place.
    EXPECT_EQ(refused.error(), "路径不存在: " + typed);
  }
  if (saved != nullptr)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}
#endif

TEST_F(ScanCommandsTest, MissingPathCancelsTheRunningScanAndTakesNoEpoch) {
  // Keeps the first scan running until the failing start arrives.
  close_gate();
  ASSERT_TRUE(start());
  const std::string missing = temp.path("no such folder");
  const shell::Status refused = start(missing);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "路径不存在: " + missing);
  EXPECT_FALSE(commands::is_scanning(*s.scan));

  // The gate is still closed, so the cancel event does not wait for the held listing to return.
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));
  EXPECT_EQ(end_events(*s.app)[0]["t"], "cancel");
  EXPECT_EQ(end_events(*s.app)[0]["epoch"], 1);
  EXPECT_TRUE(commands::list_children(1, 0, std::nullopt, *s.trees)) << "the failed start kept the tree";

  open_gate();
  ASSERT_TRUE(start());
  ASSERT_TRUE(wait_for_end_events(*s.app, 2));
  // The refused start took no number: the next scan is epoch 2, not 3.
  EXPECT_EQ(events_of_epoch(2).front()["t"], "start");
  EXPECT_EQ(end_events(*s.app)[1]["t"], "done");
}

TEST_F(ScanCommandsTest, ReplacedScanStillDeliversItsOwnCancelEvent) {
  close_gate();
  ASSERT_TRUE(start());
  ASSERT_TRUE(start());
  // Neither scan can complete behind the gate, so this first end event is the cancel of the
  // replaced scan.
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));
  commands::cancel_scan(*s.scan);
  ASSERT_TRUE(wait_for_end_events(*s.app, 2));

  for (const std::uint64_t epoch : {1u, 2u}) {
    const auto events = events_of_epoch(epoch);
    EXPECT_EQ(events.front()["t"], "start") << "epoch " << epoch;
    EXPECT_EQ(events.back()["t"], "cancel") << "epoch " << epoch;
    // Two starts at once must not mix up their ends: each epoch has one, and it comes last.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), commands_test::is_end_event), 1) << "epoch " << epoch;
  }
}

TEST_F(ScanCommandsTest, PauseAndCancelWithoutAScanDoNothing) {
  commands::set_paused(*s.scan, true);
  commands::cancel_scan(*s.scan);
  EXPECT_FALSE(commands::is_scanning(*s.scan));
  // Without a scan there is nothing to report, so not even a cancel event is sent.
  EXPECT_TRUE(s.app->events().empty());
}

TEST_F(ScanCommandsTest, CancelTwiceEndsTheScanOnce) {
  close_gate();
  ASSERT_TRUE(start());
  commands::cancel_scan(*s.scan);
  commands::cancel_scan(*s.scan);
  EXPECT_FALSE(commands::is_scanning(*s.scan));
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));
  open_gate();
  // The end events are counted only after the scan threads have let go of the file system, so that
  // a second end has had time to appear.
  EXPECT_TRUE(eventually([&] { return fake.use_count() == 1; }));
  EXPECT_EQ(end_events(*s.app).size(), 1u);
}

TEST_F(ScanCommandsTest, PausedScanCompletesOnceResumed) {
  close_gate();
  ASSERT_TRUE(start());
  // The pause must fall into the root's listing; set earlier, it could stop the scan before
  // anything was read.
  ASSERT_TRUE(eventually([&] { return fake->open_searches() == 1; })) << "the root was never opened";
  commands::set_paused(*s.scan, true);
  open_gate();
  // The root's listing ends; the scan then reports twice without taking its subfolder.
  const auto paused_reports = [&] {
    const auto events = scan_events(*s.app);
    return std::count_if(events.begin(), events.end(),
                         [](const shell::Json& event) { return event["t"] == "progress" && event["done_dirs"] == 1; });
  };
  // An end event also stops the wait, so a scan that ignores the pause fails at once in the next
  // check instead of using up the time limit.
  ASSERT_TRUE(eventually([&] { return paused_reports() >= 2 || !end_events(*s.app).empty(); }));
  EXPECT_TRUE(end_events(*s.app).empty()) << "the paused scan ended";
  // The one pattern is the root's own.
  EXPECT_EQ(fake->patterns().size(), 1u) << "a subfolder was listed while paused";

  commands::set_paused(*s.scan, false);
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));
  EXPECT_EQ(end_events(*s.app)[0]["t"], "done");
  // 10 bytes from the root and 5 from its subfolder, so the pause lost nothing.
  EXPECT_EQ(end_events(*s.app)[0]["bytes"], 15);
}

TEST_F(ScanCommandsTest, ExitAfterScanIgnoresACancelledScanAndEndsAfterACompletedOne) {
  s.exit_after_scan->enabled = true;
  close_gate();
  ASSERT_TRUE(start());
  commands::cancel_scan(*s.scan);
  ASSERT_TRUE(wait_for_end_events(*s.app, 1));
  open_gate();
  // The absence of an exit request means something only after the cancelled scan has been fully
  // dealt with, which the summary shows.
  ASSERT_TRUE(eventually([&] { return !log.messages_starting("scan summary").empty(); }));
  EXPECT_TRUE(s.app->exit_requests().empty());

  // The gate was opened above, so this scan runs to its end.
  ASSERT_TRUE(start());
  ASSERT_TRUE(s.app->wait_for_exit_request());
  EXPECT_THAT(s.app->exit_requests(), ElementsAre(0));
  EXPECT_THAT(log.messages_starting("--exit-after-scan"), ElementsAre("--exit-after-scan: 扫描正常完成,进程自动退出"));
}

TEST_F(ScanCommandsTest, SmokeRunLogsTheTotalsOfAnyEndEventAndLeavesTheEndToThePage) {
  s.smoke->flag->store(true);
  s.exit_after_scan->enabled = true;
  close_gate();
  ASSERT_TRUE(start());
  commands::cancel_scan(*s.scan);
  ASSERT_TRUE(commands_test::wait_for_end_events(*s.app, 1));
  ASSERT_TRUE(commands_test::eventually([&] { return !log.messages_starting("SMOKE_RESULT ").empty(); }));
  // Both switches are on, and the smoke run wins: no exit is requested, although a result was
  // logged.
  EXPECT_TRUE(s.app->exit_requests().empty());
  EXPECT_EQ(s.app->retained(commands::kScanEventName).value()["t"], "cancel");
  const auto results = log.messages_starting("SMOKE_RESULT ");
  ASSERT_EQ(results.size(), 1u);
  // The held listing delivered nothing, so the totals are 0. elapsed_ms varies from run to run,
  // hence the separate checks of the text before and after it.
  EXPECT_THAT(results[0], StartsWith(R"(SMOKE_RESULT {"bytes":0,"cancelled":true,"dirs":0,"elapsed_ms":)"));
  EXPECT_THAT(results[0], ::testing::EndsWith(R"(,"files":0})"));
  EXPECT_TRUE(log.messages_starting("--exit-after-scan").empty());
}

TEST_F(ScanCommandsTest, FailedEmissionsDoNotStopThePump) {
  s.app->fail_emits("webview gone");
  s.exit_after_scan->enabled = true;
  ASSERT_TRUE(start());
  // Failed emissions are not recorded, so there is no end event to wait for; the exit request is
  // the sign that the pump reached the end of the scan.
  EXPECT_TRUE(s.app->wait_for_exit_request());
  EXPECT_TRUE(s.app->events().empty());
}

}  // namespace
