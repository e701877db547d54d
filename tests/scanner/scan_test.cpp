/*
 * Runs whole scans on worker threads over a scripted folder tree and checks the events, counters
 * and tree that come out. script() files a listing under its search pattern, start() launches the
 * scan, and most tests read events up to the done event before they lock the tree. Hooks in the
 * fake search run on the worker that is listing, so they can hold it, cancel the scan or move the
 * clock at an exact entry. Scripts and hooks must be in place before the scan starts, since
 * workers use them from then on.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <regex>
#include <thread>

#include "platform/files/paths.h"
#include "scanner/scan.h"
#include "support/eventually.h"
#include "support/fake_dir_search.h"
#include "support/scan_run.h"
#include "support/tree_checks.h"

namespace {

using namespace std::chrono_literals;
using scanner::DoneEvent;
using scanner::Event;
using scanner::ProgressEvent;
using scanner::StartEvent;
using test_support::dir_entry;
using test_support::done_of;
using test_support::eventually;
using test_support::FakeDirSearch;
using test_support::file_entry;
using test_support::listed;
using test_support::refused;
using test_support::reparse_entry;
using test_support::ScriptedListing;
using test_support::with_dots;

const std::string kRoot = "root";

// The empty string stands for the root itself. Joining through the platform's own function makes
// the key match whatever separator the system uses.
std::string pattern_of(const std::string& relative) {
  return platform::search_pattern(relative.empty() ? kRoot : platform::join_path(kRoot, relative));
}

class ScanTest : public ::testing::Test {
 protected:
  void script(const std::string& relative, ScriptedListing listing) { fake->listings[pattern_of(relative)] = listing; }
  test_support::ScanRun start() { return test_support::start_scan(kRoot, test_support::fake_system(fake, clock)); }
  // Starts a scan that a worker cancels right after the search hands out its
  // `handed_out`th entry.
  test_support::ScanRun start_cancelling_at(std::size_t handed_out) {
    // The hook runs on a worker and needs the handle that start() returns.
    struct HandleCell {
      // Guards handle, which the test's thread fills while a worker may already be waiting for it.
      std::mutex mutex;
      std::condition_variable ready;
      // Null until start() has returned.
      std::shared_ptr<scanner::ScanHandle> handle;
    };
    // Shared with the hook, which stays in on_next after this function has returned and must not
    // refer to a dead local.
    auto cell = std::make_shared<HandleCell>();
    fake->on_next = [cell, handed_out](std::size_t count) {
      // The count is that of one search, not of the whole scan, so any folder that hands out this
      // many entries cancels.
      if (count != handed_out) return;
      std::unique_lock lock(cell->mutex);
      // A worker can get here before start() has returned on the test's thread. Waiting holds it
      // at this entry, so the cancel falls exactly here and not some entries later.
      cell->ready.wait(lock, [&] { return cell->handle != nullptr; });
      cell->handle->cancel();
    };
    auto run = start();
    {
      // The handle is set under the mutex, so a worker that has just found it null cannot miss the
      // notification before it sleeps.
      std::lock_guard lock(cell->mutex);
      cell->handle = run.handle;
    }
    cell->ready.notify_all();
    return run;
  }
  // Copies out the progress events in the order they came; start and done events are dropped.
  static std::vector<ProgressEvent> progress_of(const std::vector<Event>& events) {
    std::vector<ProgressEvent> progress;
    for (const auto& event : events) {
      if (auto* p = std::get_if<ProgressEvent>(&event.kind)) progress.push_back(*p);
    }
    return progress;
  }

  std::shared_ptr<FakeDirSearch> fake = std::make_shared<FakeDirSearch>();
  std::shared_ptr<test_support::FakeClock> clock = std::make_shared<test_support::FakeClock>();
};

TEST_F(ScanTest, StartIsFirstAndDoneIsLast) {
  script("", listed(with_dots({file_entry("f", 10), dir_entry("a")})));
  script("a", listed(with_dots({file_entry("g", 5)})));
  auto run = start();
  const auto events = run.until_done();
  ASSERT_GE(events.size(), 2u);
  const auto& start_event = std::get<StartEvent>(events.front().kind);
  EXPECT_EQ(start_event.path, kRoot);
  EXPECT_EQ(start_event.epoch, 1u);
  const DoneEvent& done = done_of(events);
  EXPECT_FALSE(done.cancelled);
  EXPECT_EQ(done.bytes, 15u);
  EXPECT_EQ(done.files, 2u);
  EXPECT_EQ(done.epoch, 1u);
  // Skips the first and the last event. With just those two the loop does not run, so a scan that
  // ends before any progress is reported passes as well.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_TRUE(std::holds_alternative<ProgressEvent>(events[i].kind));
  }
}

TEST_F(ScanTest, TwoEmptySubfoldersCountEntriesTwiceInDirs) {
  script("", listed(with_dots({dir_entry("a"), dir_entry("b")})));
  script("a", listed(with_dots({})));
  script("b", listed(with_dots({})));
  auto run = start();
  const DoneEvent done = done_of(run.until_done());
  EXPECT_EQ(done.bytes, 0u);
  // A subfolder counts once when its entry is found and every folder counts once when it is
  // listed: 2 entries + 3 listed folders = 5. The tree's sum_dirs counts entries alone, hence 2
  // below.
  EXPECT_EQ(done.dirs, 5u);
  EXPECT_EQ(run.handle->control().done_dirs.load(), 3u);
  EXPECT_EQ(run.handle->control().total_dirs.load(), 3u);
  std::lock_guard lock(run.tree->mutex);
  EXPECT_EQ(run.tree->tree.node(0).sum_dirs, 2u);
  EXPECT_EQ(run.tree->tree.size(), 3u);
}

TEST_F(ScanTest, AJunctionCountsAsAnEntryAndIsNeverListed) {
  script("", listed(with_dots({reparse_entry("junction"), file_entry("f", 3)})));
  auto run = start();
  const DoneEvent done = done_of(run.until_done());
  // The junction's entry and the listing of the root. The junction is not listed, so it does not
  // count a second time.
  EXPECT_EQ(done.dirs, 2u);
  std::lock_guard lock(run.tree->mutex);
  const auto& root = run.tree->tree.node(0);
  EXPECT_EQ(root.own_dirs, 1u);
  EXPECT_EQ(root.sum_dirs, 1u);
  // Only the root has a node; the junction shows up in own_dirs alone.
  EXPECT_EQ(run.tree->tree.size(), 1u);
  EXPECT_EQ(fake->patterns(), std::vector<std::string>{pattern_of("")});
}

TEST_F(ScanTest, ARefusedRootIsDoneAndDenied) {
  script("", refused(5));
  auto run = start();
  const DoneEvent done = done_of(run.until_done());
  EXPECT_FALSE(done.cancelled);
  // A refusal ends the folder, not the scan: the root still counts as listed here and in
  // done_dirs.
  EXPECT_EQ(done.dirs, 1u);
  EXPECT_EQ(run.handle->control().done_dirs.load(), 1u);
  std::lock_guard lock(run.tree->mutex);
  EXPECT_TRUE(run.tree->tree.node(0).done);
  EXPECT_TRUE(run.tree->tree.node(0).denied);
}

TEST_F(ScanTest, SumsOfEveryNodeEqualOwnPlusChildren) {
  // A wide and deep scripted tree: every folder holds files and up to three subfolders.
  std::vector<std::string> folders = {""};
  // The list grows while it is walked, so it is read by index. Each round adds three folders, 1 +
  // 3 * 133 = 400, so 133 folders get files and subfolders and 267 are left as leaves.
  for (std::size_t i = 0; i < folders.size() && folders.size() < 400; ++i) {
    std::vector<platform::FoundEntry> entries;
    // Sizes differ between folders, for example 20, 21 and 22 for i = 2, so bytes added to the
    // wrong folder change a sum.
    for (int f = 0; f < 3; ++f) entries.push_back(file_entry("f" + std::to_string(f), i * 10 + f));
    for (int d = 0; d < 3; ++d) {
      const std::string name = "d" + std::to_string(d);
      entries.push_back(dir_entry(name));
      folders.push_back(folders[i].empty() ? name : platform::join_path(folders[i], name));
    }
    script(folders[i], listed(with_dots(entries)));
  }
  // The folders still without a script are the leaves. They get an empty listing, so that every
  // node can end as done without being denied.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (!fake->listings.count(pattern_of(folders[i]))) script(folders[i], listed(with_dots({})));
  }
  auto run = start();
  const DoneEvent done = done_of(run.until_done());
  std::lock_guard lock(run.tree->mutex);
  const auto& tree = run.tree->tree;
  ASSERT_EQ(tree.size(), folders.size());
  EXPECT_EQ(tree.node(0).sum_bytes, done.bytes);
  EXPECT_EQ(tree.node(0).sum_files, done.files);
  for (std::uint32_t id = 0; id < tree.size(); ++id) ASSERT_TRUE(tree.node(id).done);
  test_support::expect_sums_add_up(tree);
}

// Holds the root listing until released, so a test can act while it runs.
class GatedScanTest : public ScanTest {
 protected:
  void SetUp() override {
    script("", listed(with_dots({dir_entry("a"), dir_entry("b"), file_entry("f", 7)})));
    script("a", listed(with_dots({file_entry("g", 1)})));
    script("b", listed(with_dots({})));
    // The count is ignored, so every search stops at its first entry until the gate opens, and
    // none stops after that. The hook has its own shared pointer to the gate and does not depend
    // on the fixture's lifetime.
    fake->on_next = [gate = gate_](std::size_t) {
      while (!gate->load()) std::this_thread::sleep_for(1ms);
    };
  }

  // Starts a scan, pauses it while a worker lists the root and lets that
  // listing end: the root is done and its subfolders wait.
  test_support::ScanRun start_paused_after_the_root() {
    auto run = start();
    // The pause has to fall while the root's listing is held. Set earlier, it could keep the root
    // from being opened; set after the gate opens, it could come too late to stop a subfolder. So
    // the order is open, pause, gate, then wait for the root to be done.
    EXPECT_TRUE(eventually([&] { return fake->open_searches() == 1; })) << "the root was never opened";
    run.handle->set_paused(true);
    gate_->store(true);
    EXPECT_TRUE(eventually([&] { return run.handle->control().done_dirs.load() >= 1; }));
    return run;
  }

  std::shared_ptr<std::atomic<bool>> gate_ = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(GatedScanTest, PausedScanKeepsReportingUnchangedCountersThenResumes) {
  auto run = start_paused_after_the_root();
  // Empties the queue without waiting, since older progress events may still show the root as not
  // done.
  while (run.events.receive_for(0ms)) {
  }  // what was sent before the root's listing ended
  std::vector<Event> paused_events;
  const auto ended = [&] { return std::any_of(paused_events.begin(), paused_events.end(), test_support::is_done); };
  // Stops at three progress events or at the end of the scan, so a scan that ends in spite of the
  // pause fails below at once and not after a wait of 30 s.
  while (progress_of(paused_events).size() < 3 && !ended()) {
    auto event = run.events.receive_for(30s);
    ASSERT_TRUE(event) << "no event for 30 s while paused";
    paused_events.push_back(std::move(*event));
  }
  EXPECT_FALSE(ended());
  for (const auto& p : progress_of(paused_events)) {
    // The root alone is done, with the 7 bytes of f. Its subfolders a and b are queued, which
    // makes 3 folders in total.
    EXPECT_EQ(p.done_dirs, 1u);
    EXPECT_EQ(p.bytes, 7u);
    EXPECT_EQ(p.total_dirs, 3u);
  }
  EXPECT_EQ(fake->patterns(), std::vector<std::string>{pattern_of("")}) << "a subfolder was listed while paused";
  run.handle->set_paused(false);
  const DoneEvent done = done_of(run.until_done());
  EXPECT_FALSE(done.cancelled);
  // 7 bytes from the root and 1 from a, which was listed after the resume.
  EXPECT_EQ(done.bytes, 8u);
}

TEST_F(GatedScanTest, CancellingAPausedScanEndsItWithoutAResume) {
  auto run = start_paused_after_the_root();
  // The pause is still on, so the workers have to notice the cancel while they wait; if they
  // looked at the pause alone, no done event would come.
  run.handle->cancel();
  const DoneEvent done = done_of(run.until_done());
  EXPECT_TRUE(done.cancelled);
  EXPECT_EQ(fake->patterns(), std::vector<std::string>{pattern_of("")}) << "a subfolder was listed after the cancel";
}

TEST_F(GatedScanTest, ElapsedTimeSpansTheScanInMilliseconds) {
  // Taken before start() is called, while the next time is taken after it returns. The first
  // serves the upper bound and the second the lower one, so the time start() itself takes cannot
  // break either.
  const auto before = std::chrono::steady_clock::now();
  auto run = start();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] { return fake->open_searches() == 1; }));
  // The root's listing is held until a known time has passed since the start.
  ASSERT_TRUE(eventually([&] { return std::chrono::steady_clock::now() - started >= 300ms; }));
  gate_->store(true);
  const DoneEvent done = done_of(run.until_done());
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(done.elapsed_ms, 300u);
  EXPECT_LE(done.elapsed_ms, static_cast<std::uint64_t>(spent.count()));
}

TEST_F(ScanTest, ACancelDuringAListingDropsIt) {
  std::vector<platform::FoundEntry> many;
  for (int i = 0; i < 2000; ++i) many.push_back(file_entry("f" + std::to_string(i), 1));
  // The folder comes last, so a listing that was kept after all would show up as a second node.
  many.push_back(dir_entry("late"));
  script("", listed(with_dots(many)));
  // Entry 100 is far from the end, and the check at 512 kept entries sees the cancel. The files
  // read until then are thrown away, so the done event reports none.
  auto run = start_cancelling_at(100);
  const DoneEvent done = done_of(run.until_done());
  EXPECT_TRUE(done.cancelled);
  EXPECT_EQ(done.files, 0u);
  // The root's search closes once its worker has let the listing go.
  ASSERT_TRUE(eventually([&] { return fake->open_searches() == 0; })) << "the root's search was kept";
  std::lock_guard lock(run.tree->mutex);
  EXPECT_FALSE(run.tree->tree.node(0).done);
  EXPECT_EQ(run.tree->tree.size(), 1u);
}

TEST_F(ScanTest, ACancelAfterAListingLeavesItsChildrenUnlisted) {
  // Cancelled at the last entry, the listing ends before its next check.
  script("", listed(with_dots({file_entry("f", 4), dir_entry("a"), dir_entry("b")})));
  script("a", listed(with_dots({file_entry("g", 1)})));
  script("b", listed(with_dots({})));
  // Two dots and three entries make five, so the cancel comes with the last one. The listing is
  // complete and is recorded, but its subfolders must not be queued.
  auto run = start_cancelling_at(5);
  EXPECT_TRUE(done_of(run.until_done()).cancelled);
  // The root's search closes once its worker is past queueing.
  ASSERT_TRUE(eventually([&] { return fake->open_searches() == 0; })) << "the root's search was kept";
  EXPECT_EQ(run.handle->control().done_dirs.load(), 1u);
  EXPECT_EQ(run.handle->control().total_dirs.load(), 1u) << "children were queued after the cancel";
  EXPECT_EQ(fake->patterns(), std::vector<std::string>{pattern_of("")});
  std::lock_guard lock(run.tree->mutex);
  const auto& tree = run.tree->tree;
  // a and b have nodes because the root's listing was recorded, although neither was ever opened.
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_TRUE(tree.node(0).done);
  EXPECT_EQ(tree.node(0).sum_bytes, 4u);
  for (const auto child : tree.children(0)) {
    const auto& node = tree.node(child);
    EXPECT_FALSE(node.done) << node.name();
    EXPECT_EQ(node.sum_bytes + node.sum_files + node.sum_dirs, 0u) << node.name();
  }
}

TEST_F(ScanTest, AListingCutAtTheTimeLimitIsMarkedInTheTree) {
  // The folder comes first, so it is among the 512 entries kept before the cut and gets its node.
  std::vector<platform::FoundEntry> entries = {dir_entry("a")};
  for (int i = 0; i < 600; ++i) entries.push_back(file_entry("f" + std::to_string(i), 1));
  script("", listed(with_dots(entries)));
  script("a", listed(with_dots({file_entry("g", 1)})));
  // The limit runs out early in the root's listing; its next check cuts it.
  fake->on_next = [clock = clock](std::size_t handed_out) {
    // Only the root gets to ten entries; a hands out three with its dots, so the clock jumps once.
    if (handed_out == 10) clock->advance(std::chrono::seconds(16));
  };
  auto run = start();
  EXPECT_FALSE(done_of(run.until_done()).cancelled);
  std::lock_guard lock(run.tree->mutex);
  const auto& tree = run.tree->tree;
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_TRUE(tree.node(0).done);
  EXPECT_TRUE(tree.node(0).timed_out);
  EXPECT_FALSE(tree.node(0).denied);
  // 512 entries are kept and one of them is the folder a, which leaves 511 files.
  EXPECT_LT(tree.node(0).own_files, 600u);
  EXPECT_TRUE(tree.node(1).done);
  // The limit runs for each listing on its own: the search of a starts after the jump and has its
  // full time.
  EXPECT_FALSE(tree.node(1).timed_out);
}

// Puts each line logged for the scan's target into the scan's own event
// stream, so a line's place among the progress events shows its cycle.
class ProgressLogTest : public ScanTest {
 protected:
  // Turns each log line into an event. Lines and progress events then share one queue, and their
  // order there can be compared.
  class MarkingSink final : public spdlog::sinks::base_sink<std::mutex> {
   public:
    explicit MarkingSink(scanner::EventSender events) : events_(std::move(events)) {}

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      // A line at another level gets a prefix, which makes it fail the patterns the test matches
      // against.
      const std::string prefix = msg.level == spdlog::level::info ? "" : "not at INFO: ";
      events_.send(Event{StartEvent{prefix + std::string(msg.payload.data(), msg.payload.size()), kLogMark}});
    }
    void flush_() override {}

   private:
    scanner::EventSender events_;
  };

  // Epoch that marks a log line. The scan is started with epoch 1, so its own start event is not
  // mistaken for one.
  static constexpr std::uint64_t kLogMark = 0;
  static constexpr const char* kTarget = "zov_app::scan";

  // The logger registry is global to the process and its logger holds the sink and with it an
  // event sender, so it must not outlive the test.
  void TearDown() override { spdlog::drop(kTarget); }

  // Sets up the channel, tree and scan by hand, because the sink needs the channel's sender before
  // the scan starts.
  test_support::ScanRun start_logged() {
    auto channel = scanner::make_channel<Event>(scanner::kEventQueueCapacity);
    // Registering a name that is already taken throws, so a logger left under it has to go first.
    spdlog::drop(kTarget);
    auto logger = std::make_shared<spdlog::logger>(kTarget, std::make_shared<MarkingSink>(channel.sender));
    logger->set_level(spdlog::level::info);
    spdlog::register_logger(logger);
    auto tree = scanner::make_shared_tree(kRoot);
    auto handle = scanner::start(kRoot, channel.sender, tree, 1, test_support::fake_system(fake, clock));
    return test_support::ScanRun{std::move(tree), std::move(handle), std::move(channel.receiver)};
  }

  static bool is_log_line(const Event& event) {
    const auto* start = std::get_if<StartEvent>(&event.kind);
    return start && start->epoch == kLogMark;
  }
};

TEST_F(ProgressLogTest, LogsTheFirstCycleThenEveryTwentyFifth) {
  // The root is listed; its subfolder's listing is held until released.
  script("", listed(with_dots({file_entry("f", 7), file_entry("g", 5), dir_entry("a")})));
  // The subfolder hands out seven entries with its dots and the root five, so a hook that waits
  // from the sixth on holds the subfolder alone.
  script("a", listed(with_dots({file_entry("h1", 1), file_entry("h2", 1), file_entry("h3", 1), file_entry("h4", 1),
                                file_entry("h5", 1)})));
  auto gate = std::make_shared<std::atomic<bool>>(false);
  fake->on_next = [gate](std::size_t handed_out) {
    if (handed_out < 6) return;  // only the subfolder hands out that many
    while (!gate->load()) std::this_thread::sleep_for(1ms);
  };
  auto run = start_logged();
  std::vector<Event> events;
  std::size_t progress_count = 0;
  // One more than 25, so that a line logged in cycle 26 would be seen too.
  while (progress_count < 26) {
    auto event = run.events.receive_for(30s);
    ASSERT_TRUE(event) << "no event for 30 s";
    if (std::holds_alternative<ProgressEvent>(event->kind)) ++progress_count;
    events.push_back(std::move(*event));
  }
  gate->store(true);
  EXPECT_FALSE(done_of(run.until_done()).cancelled);

  // A cycle logs before it sends its progress event.
  std::vector<std::size_t> logged_cycles;
  std::vector<std::string> lines;
  std::size_t cycle = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (std::holds_alternative<ProgressEvent>(events[i].kind)) ++cycle;
    if (!is_log_line(events[i])) continue;
    // cycle counts the progress events already seen, and a line belongs to the one that follows. A
    // line before any progress event gives 1, and one after 24 of them gives 25.
    logged_cycles.push_back(cycle + 1);
    lines.push_back(std::get<StartEvent>(events[i].kind).path);
  }
  EXPECT_EQ(logged_cycles, (std::vector<std::size_t>{1, 25}));
  ASSERT_EQ(lines.size(), 2u);
  // The first cycle may run at any point before the subfolder is held.
  const std::regex first(
      R"(progress bytes=\d+ files=\d+ dirs=\d+ done_dirs=\d+/\d+ tree_nodes=\d+ rss_mb=\d+ cur=(root)?)");
  // While a is held, the root's files f and g make 7 + 5 = 12 bytes. dirs is 2, the entry of a and
  // the listing of the root, and 1 of 2 folders is done. A backslash in the path would act as an
  // escape in the pattern, so it is doubled.
  const std::regex held("progress bytes=12 files=2 dirs=2 done_dirs=1/2 tree_nodes=2 rss_mb=\\d+ cur=" +
                        std::regex_replace(platform::join_path(kRoot, "a"), std::regex(R"(\\)"), R"(\\)"));
  EXPECT_TRUE(std::regex_match(lines[0], first) || std::regex_match(lines[0], held)) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], held)) << lines[1];
}

TEST_F(ScanTest, EventsAfterTheEndAreAtMostOneProgress) {
  script("", listed(with_dots({})));
  // Whether an event comes late depends on timing, so the scan is run ten times.
  for (int round = 0; round < 10; ++round) {
    auto run = start();
    const auto events = run.until_done();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::holds_alternative<StartEvent>(events.front().kind));
    done_of(events);
    std::vector<Event> late;
    while (auto event = run.events.receive_for(300ms)) late.push_back(std::move(*event));
    // A progress event may be on its way when the done event is sent, so one is allowed. A second
    // would mean that reporting goes on after the end.
    ASSERT_LE(late.size(), 1u);
    if (!late.empty()) {
      EXPECT_TRUE(std::holds_alternative<ProgressEvent>(late[0].kind));
    }
  }
}

#ifdef _WIN32
TEST_F(ScanTest, ABareDriveStartsWithItsRootForm) {
  // On Windows "C:" alone means the current folder of that drive, not its root. The script exists
  // only for the root form, so the 4 bytes can be found only if the scan adds the backslash.
  fake->listings["C:\\*"] = listed({file_entry("pagefile.sys", 4)});
  auto run = test_support::start_scan("C:", test_support::fake_system(fake));
  const auto events = run.until_done();
  EXPECT_EQ(std::get<StartEvent>(events.front().kind).path, "C:\\");
  EXPECT_EQ(done_of(events).bytes, 4u);
  EXPECT_EQ(fake->patterns().front(), "C:\\*");
  std::lock_guard lock(run.tree->mutex);
  // The tree keeps the name without the backslash, although the start event and the search use the
  // root form.
  EXPECT_EQ(run.tree->tree.node(0).name(), "C:");
}
#endif

}  // namespace
