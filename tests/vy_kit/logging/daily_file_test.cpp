/*
 * Checks which file DailyFile writes to and what ends up in it, using an injected clock instead of
 * the real one. The cases cover the change of day, a file that already has content and a folder
 * that does not exist yet.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "file_text.h"
#include "support/temp_tree.h"
#include "vy_kit/logging/log_files.h"

namespace {

using namespace std::chrono;
using vy_kit::logging::DailyFile;
using vy_kit::logging::TimePoint;

TEST(DailyFile, NamesFilesByTheUtcDateAndSwitchesAtUtcMidnight) {
  test_support::TempTree tree;
  // One millisecond before midnight: the next step gives 2025-03-02 00:00:00.000, and the hour
  // after it stays on that day.
  TimePoint now = TimePoint(sys_days(2025y / 3 / 1)) + 23h + 59min + 59s + 999ms;
  DailyFile file(tree.path(), "vorntide.log", [&] { return now; });

  file.write({"a\n", "b\n"});
  now += 1ms;
  file.write({"c\n"});
  now += 1h;
  file.write({"d\n"});

  EXPECT_EQ(vy_kit_test::file_text(tree.root() / "vorntide.log.2025-03-01"), "a\nb\n");
  EXPECT_EQ(vy_kit_test::file_text(tree.root() / "vorntide.log.2025-03-02"), "c\nd\n");
}

TEST(DailyFile, AppendsToAnExistingFile) {
  test_support::TempTree tree;
  { std::ofstream(tree.root() / "s.log.2025-03-01", std::ios::binary) << "old\n"; }
  DailyFile file(tree.path(), "s.log", [] { return TimePoint(sys_days(2025y / 3 / 1)); });
  file.write({"new\n"});
  EXPECT_EQ(vy_kit_test::file_text(tree.root() / "s.log.2025-03-01"), "old\nnew\n");
}

TEST(DailyFile, WritesOnceItsFolderAppears) {
  test_support::TempTree tree;
  DailyFile file(tree.path("later"), "s.log", [] { return TimePoint(sys_days(2025y / 3 / 1)); });
  // With no folder the line is dropped, not held back: only the later one is expected in the file.
  file.write({"lost\n"});
  tree.dir("later");
  file.write({"kept\n"});
  EXPECT_EQ(vy_kit_test::file_text(tree.root() / "later" / "s.log.2025-03-01"), "kept\n");
}

}  // namespace
