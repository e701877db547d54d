/*
 * Lets two threads append to one day's log file, one through DailyFile and one through
 * platform::append_to_file, then reads the file back and accounts for each line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "file_text.h"
#include "platform/files/files.h"
#include "support/temp_tree.h"
#include "vy_kit/logging/log_files.h"

namespace {

using namespace std::chrono;
using vy_kit::logging::DailyFile;
using vy_kit::logging::TimePoint;

// The panic hook appends to the day's file while the writer thread writes it:
// no line of either may be lost or cut.
TEST(DailyFileConcurrency, LinesAppendedByOthersMeanwhileAreKept) {
  constexpr int kLines = 500;
  test_support::TempTree tree;
  // The fixed date keeps both threads on the same file name.
  DailyFile file(tree.path(), "s.log", [] { return TimePoint(sys_days(2025y / 3 / 1)); });
  const std::string path = (tree.root() / "s.log.2025-03-01").string();

  std::thread other([&] {
    for (int index = 0; index < kLines; ++index) {
      ASSERT_TRUE(platform::append_to_file(path.c_str(), "other " + std::to_string(index) + "\n"));
    }
  });
  for (int index = 0; index < kLines; ++index) file.write({"writer " + std::to_string(index) + "\n", "tail\n"});
  other.join();

  std::istringstream lines(vy_kit_test::file_text(tree.root() / "s.log.2025-03-01"));
  int writer = 0;
  int others = 0;
  int tails = 0;
  for (std::string line; std::getline(lines, line);) {
    // The threads may interleave freely, but each one's numbers must rise without gaps. After
    // "writer 0" and "other 0", "writer 2" matches neither branch and fails as not being "tail".
    if (line == "writer " + std::to_string(writer)) {
      writer += 1;
    } else if (line == "other " + std::to_string(others)) {
      others += 1;
    } else {
      ASSERT_EQ(line, "tail");
      tails += 1;
    }
  }
  // The counts catch lines missing from the end, which leave no gap behind.
  EXPECT_EQ(writer, kLines);
  EXPECT_EQ(others, kLines);
  EXPECT_EQ(tails, kLines);
}

}  // namespace
