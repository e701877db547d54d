/*
 * Checks the text of the smoke result line, the way smoke_done prints it and ends the process, and
 * the time a heartbeat stores.
 */
#include "commands/session_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/time/local_time.h"
#include "support/temp_tree.h"

namespace {

using namespace std::chrono;

TEST(SmokeResultText, IsCompactWithEveryObjectsKeysAscending) {
  // Keys are sorted at every depth, also for objects inside arrays, while array elements keep
  // their order.
  const shell::Json stats = shell::Json::parse(R"({"b": 1, "a": {"z": [1, {"y": 2, "x": 1.5}], "c": null}})");
  EXPECT_EQ(commands::smoke_result_text(stats), R"(SMOKE_RESULT {"a":{"c":null,"z":[1,{"x":1.5,"y":2}]},"b":1})");
  EXPECT_EQ(commands::smoke_result_text(shell::Json(7)), "SMOKE_RESULT 7");
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// The child writes its standard output into a file that the parent reads.
TEST(SmokeDoneDeathTest, PrintsTheLineAndEndsTheProcessWithCodeZero) {
  test_support::TempTree temp;
  const std::string out = temp.path("stdout.txt");
  // The statement runs in a child process, so neither the redirected output nor the exit touches
  // the test program. Code 3 marks a failed redirect.
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(3);
        commands::smoke_done(shell::Json::parse(R"({"b":2,"a":1})"));
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream file(out, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "SMOKE_RESULT {\"a\":1,\"b\":2}\n");
}
#endif

TEST(ScanHeartbeat, StoresTheWallClock) {
  commands::HeartbeatState heartbeat;
  // The stored time must lie between two readings of the same clock.
  const std::uint64_t before = platform::now_ms();
  commands::scan_heartbeat(heartbeat);
  EXPECT_GE(heartbeat.last_ms->load(), before);
  EXPECT_LE(heartbeat.last_ms->load(), platform::now_ms());
}

}  // namespace
