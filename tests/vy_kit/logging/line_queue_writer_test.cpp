/*
 * Tests the queue that passes log lines to an output function on another thread, and the ring that
 * keeps the newest lines in memory. The queue tests stall or collect the output to check order,
 * capacity and waiting. The ring tests use a fixed clock, so whole formatted lines can be
 * compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vy_kit/logging/log_writer.h"

namespace {

using namespace std::chrono_literals;
using vy_kit::logging::LineQueueWriter;
using vy_kit::logging::LogClock;
using vy_kit::logging::Ring;
using vy_kit::logging::TimePoint;

// Filled by the writer's output function under `lock`; the test reads it without locking once the
// writer is gone.
struct Collected {
  std::mutex lock;
  std::vector<std::string> lines;
};

TEST(LineQueueWriter, KeepsTheOrderOfEachThreadAndWritesEverythingByTheEnd) {
  Collected out;
  constexpr int kThreads = 4;
  constexpr int kLines = 5000;
  {
    // The inner scope destroys the writer before the lines are counted, so its destructor has to
    // write out whatever is still queued.
    LineQueueWriter writer(LineQueueWriter::kDefaultCapacity, [&](const std::vector<std::string>& lines) {
      std::lock_guard lock(out.lock);
      out.lines.insert(out.lines.end(), lines.begin(), lines.end());
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&writer, t] {
        for (int i = 0; i < kLines; ++i) EXPECT_TRUE(writer.push(std::to_string(t) + ":" + std::to_string(i)));
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  ASSERT_EQ(out.lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::map<std::string, int> next;
  for (const std::string& line : out.lines) {
    const auto colon = line.find(':');
    // A thread's counter starts at 0 on first sight, so "2:17" passes only as the eighteenth line
    // of thread 2. Order between threads is left open.
    EXPECT_EQ(std::stoi(line.substr(colon + 1)), next[line.substr(0, colon)]++) << line;
  }
}

TEST(LineQueueWriter, DropsLinesWhenFullInsteadOfWaitingForAStalledOutput) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> written{0};
  std::atomic<bool> output_entered{false};
  {
    LineQueueWriter writer(3, [&](const std::vector<std::string>& lines) {
      output_entered = true;
      released.wait();
      written += static_cast<int>(lines.size());
    });
    ASSERT_TRUE(writer.push("first"));
    while (!output_entered) std::this_thread::sleep_for(1ms);
    // "first" is being written and still counts against the capacity.
    EXPECT_TRUE(writer.push("second"));
    // Fills the capacity of 3: one line being written and two waiting.
    EXPECT_TRUE(writer.push("third"));
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(writer.push("dropped"));
    // A push that waited for the stalled output would never return, as the release comes only
    // afterwards.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Has to happen before the scope ends, or the writer's destructor would wait on an output that
    // never returns.
    release.set_value();
  }
  // Three accepted lines and none of the 1000 refused ones.
  EXPECT_EQ(written, 3);
}

TEST(LineQueueWriter, WaitsUntilEveryPushedLineIsWrittenOrTheTimeRunsOut) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Declared before the writer, so it outlives the output function that uses it.
  std::atomic<int> written{0};
  LineQueueWriter writer(LineQueueWriter::kDefaultCapacity, [&](const std::vector<std::string>& lines) {
    released.wait();
    written += static_cast<int>(lines.size());
  });
  // Nothing has been pushed, so even a zero wait succeeds.
  EXPECT_TRUE(writer.wait_until_written(0ms));
  ASSERT_TRUE(writer.push("held"));
  EXPECT_FALSE(writer.wait_until_written(20ms));
  // The shared future stays ready from here on, so later output calls pass straight through.
  release.set_value();
  ASSERT_TRUE(writer.push("next"));
  EXPECT_TRUE(writer.wait_until_written(30s));
  EXPECT_EQ(written, 2);
}

LogClock fixed_clock() {
  return LogClock{[] { return TimePoint(std::chrono::sys_days(std::chrono::year(2025) / 3 / 1)); },
                  [](TimePoint) { return std::optional<std::chrono::seconds>(); }};
}

TEST(LogRing, KeepsTheNewestThousandLinesAndGivesTheRecentOnesOldestFirst) {
  Ring ring;
  const LogClock clock = fixed_clock();
  // Appends m0 to m1000, one more than the ring holds, so m0 is pushed out and m1 becomes the
  // oldest. The last five are then m996 to m1000.
  for (int i = 0; i < 1001; ++i) ring.append("INFO", "m" + std::to_string(i), clock);

  const std::vector<std::string> all = ring.recent(5000);
  ASSERT_EQ(all.size(), 1000u);
  EXPECT_EQ(all.front(), "2025-03-01 00:00:00.000 [INFO] m1");
  EXPECT_EQ(all.back(), "2025-03-01 00:00:00.000 [INFO] m1000");
  const std::vector<std::string> five = ring.recent(5);
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(five.front(), "2025-03-01 00:00:00.000 [INFO] m996");
  EXPECT_EQ(five.back(), "2025-03-01 00:00:00.000 [INFO] m1000");
  EXPECT_TRUE(ring.recent(0).empty());
}

TEST(LogRing, StaysBoundedUnderConcurrentWriters) {
  Ring ring;
  const LogClock clock = fixed_clock();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 600; ++i) {
        ring.append("INFO", "x", clock);
        // Asks for one more than the capacity, since a request of exactly that size would hide an
        // overfull ring.
        EXPECT_LE(ring.recent(Ring::kCapacity + 1).size(), Ring::kCapacity);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Four threads append 2400 lines in all, more than enough to leave the ring exactly full.
  EXPECT_EQ(ring.recent(5000).size(), Ring::kCapacity);
}

}  // namespace
