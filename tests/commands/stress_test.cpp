// Several threads drive the scan commands at once; run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "command_fixture.h"
#include "commands/scan_commands.h"
#include "platform/files/paths.h"
#include "support/fake_dir_search.h"
#include "support/temp_tree.h"

namespace {

using test_support::dir_entry;
using test_support::file_entry;
using test_support::listed;
using test_support::with_dots;

constexpr int kThreads = 4;
// With four threads this makes 2000 operations.
constexpr int kOperationsPerThread = 500;

// A root of 12 folders with 40 files each; listings yield now and then so
// that scans overlap the commands.
std::shared_ptr<test_support::FakeDirSearch> scripted_tree(const std::string& root) {
  auto fake = std::make_shared<test_support::FakeDirSearch>();
  std::vector<platform::FoundEntry> folders;
  for (int d = 0; d < 12; ++d) {
    const std::string name = "d" + std::to_string(d);
    folders.push_back(dir_entry(name));
    std::vector<platform::FoundEntry> files;
    for (int f = 0; f < 40; ++f) files.push_back(file_entry("f" + std::to_string(f), 1));
    fake->listings[platform::search_pattern(platform::join_path(root, name))] = listed(with_dots(files));
  }
  // The root's listing names the folders scripted above; a complete scan finds 12 * 40 = 480 files
  // of 1 byte.
  fake->listings[platform::search_pattern(root)] = listed(with_dots(folders));
  fake->on_next = [](std::size_t handed_out) {
    if (handed_out % 16 == 0) std::this_thread::yield();
  };
  return fake;
}

TEST(CommandStress, ConcurrentCommandsEndEveryScanExactlyOnce) {
  test_support::TempTree temp;
  const std::string root = temp.path();
  const std::string missing = temp.path("missing");
  auto fake = scripted_tree(root);
  std::atomic<int> started{0};
  std::atomic<int> pages{0};
  {
    // Lives in an inner block so that the application and its states are gone before the last
    // check counts the users of fake.
    commands_test::StatesApp s;
    // Weak references, because strong ones would keep alive the very trees whose release is
    // checked at the end.
    std::vector<std::weak_ptr<scanner::SharedTree>> trees;
    std::mutex trees_mutex;

    auto drive = [&](int seed) {
      // Each thread gets its own fixed sequence, so only the interleaving differs between runs.
      // The unsigned arithmetic wraps at 32 bits by definition.
      std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
      for (int i = 0; i < kOperationsPerThread; ++i) {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so higher ones choose the
        // operation. Values 5 to 7 fall to the default, which makes listing the most frequent one.
        switch ((state >> 16) % 8) {
          case 0: {
            // Two other bits send about a quarter of the starts to the missing folder.
            const bool exists = (state >> 8) % 4 != 0;
            if (commands::start_scan(s.app, *s.scan, *s.epochs, *s.trees, exists ? root : missing,
                                     test_support::fake_system(fake))) {
              ++started;
              // This is the one place that holds both locks, state before list; another place
              // taking them the other way round could deadlock. By now latest may belong to
              // another thread's start.
              std::lock_guard lock(s.trees->mutex);
              std::lock_guard trees_lock(trees_mutex);
              trees.push_back(s.trees->latest->tree);
            }
            break;
          }
          case 1: commands::set_paused(*s.scan, true); break;
          case 2: commands::set_paused(*s.scan, false); break;
          case 3: commands::cancel_scan(*s.scan); break;
          case 4: commands::is_scanning(*s.scan); break;
          default: {
            // Stays 0 before the first start, an epoch no scan has.
            std::uint64_t epoch = 0;
            {
              // Released before list_children runs. The tree can be replaced in between, and a
              // call that fails just adds no page.
              std::lock_guard lock(s.trees->mutex);
              if (s.trees->latest) epoch = s.trees->latest->epoch;
            }
            if (commands::list_children(epoch, 0, 100, *s.trees, test_support::fake_system(fake))) ++pages;
          }
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(drive, t);
    for (std::thread& thread : threads) thread.join();
    commands::set_paused(*s.scan, false);
    // The last scan may be paused or still running; resuming and cancelling it lets every started
    // scan end.
    commands::cancel_scan(*s.scan);

    // Also keeps the map below from being empty, where rbegin() could not be read.
    ASSERT_GT(started.load(), 0);
    // Starts on the missing folder are not counted, since they take no epoch and send no end
    // event.
    ASSERT_TRUE(commands_test::wait_for_end_events(*s.app, static_cast<std::size_t>(started.load())));
    std::map<std::uint64_t, std::pair<int, int>> starts_and_ends;
    for (const shell::Json& event : commands_test::scan_events(*s.app)) {
      auto& counts = starts_and_ends[event["epoch"].get<std::uint64_t>()];
      if (event["t"] == "start") ++counts.first;
      if (commands_test::is_end_event(event)) ++counts.second;
    }
    EXPECT_EQ(starts_and_ends.size(), static_cast<std::size_t>(started.load()));
    // The map is sorted, so this is the largest epoch. With n different epochs counted from 1, a
    // largest value of n leaves no gap.
    EXPECT_EQ(starts_and_ends.rbegin()->first, static_cast<std::uint64_t>(started.load())) << "epochs 1..n";
    for (const auto& [epoch, counts] : starts_and_ends) {
      EXPECT_EQ(counts, std::make_pair(1, 1)) << "epoch " << epoch;
    }
    EXPECT_GT(pages.load(), 0);

    // Only the latest tree may stay, held by TreeState; the others went with their threads.
    // Two starters may both record the same latest tree, so distinct trees are counted.
    std::lock_guard trees_lock(trees_mutex);
    EXPECT_TRUE(commands_test::eventually([&] {
      std::set<const scanner::SharedTree*> alive;
      // held is released after each round, so the check itself does not keep a tree alive.
      for (const auto& tree : trees) {
        if (const auto held = tree.lock()) alive.insert(held.get());
      }
      return alive.size() == 1;
    }));
    EXPECT_TRUE(commands_test::eventually([&] { return s.app.use_count() == 1; })) << "event pumps still running";
  }
  EXPECT_TRUE(commands_test::eventually([&] { return fake.use_count() == 1; })) << "scan threads still running";
}

}  // namespace
