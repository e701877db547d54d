/*
 * Creates files with dated names in a temporary folder, runs the removal with a fixed day as
 * today, and checks which names are left. The files are new on disk, so only the date in the name
 * can make them expire. The parser of that date is also tested alone, since it decides whether a
 * name has an age at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/time/local_time.h"
#include "support/temp_tree.h"
#include "vy_kit/logging/log_files.h"
#include "vy_kit/logging/log_format.h"

namespace {

using platform::days_from_civil;
using vy_kit::logging::date_in_name;
using vy_kit::logging::remove_expired_logs;

// Ages are differences of day numbers: from 16 March, 1 March is 15 days back and goes, 2 March is
// 14 days back and stays.
const std::int64_t kToday = days_from_civil(2025, 3, 16);

struct NameCase {
  const char* name;
  bool removed;
};

TEST(LogRetention, RemovesFilesDatedFifteenDaysBackOrMoreWhateverTheirStem) {
  const NameCase cases[] = {
      {"vorntide.log.2025-03-01", true},   // age 15
      {"vorntide.log.2025-03-02", false},  // age 14
      {"vorntide.log.2025-03-16", false},  // today
      {"vorntide.log.2025-03-20", false},  // future
      {"notes.2025-01-01", true},
      {"2025-01-01", true},
      {"vorntide.log.2025-13-01", false},
      {"vorntide.log.2025-1-1-1", false},
      {"vorntide.log.0-01-01", false},
      {"vorntide.log.2025-02-30", false},  // counts as 2025-03-02: age 14
      {"vorntide.log.2025-02-29", true},   // counts as 2025-03-01: age 15
      {"vorntide.log.+2025-+2-+1", true},
      {"vorntide.log.2025-03-01.txt", false},
      {"vorntide.log", false},
  };
  test_support::TempTree tree;
  for (const NameCase& c : cases) tree.file(c.name, 3);
  tree.dir("2000-01-01");

  remove_expired_logs(tree.path(), kToday);

  for (const NameCase& c : cases) EXPECT_EQ(!std::filesystem::exists(tree.root() / c.name), c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(tree.root() / "2000-01-01")) << "folders are never removed";
}

TEST(LogRetention, MissingFolderIsNoError) {
  test_support::TempTree tree;
  remove_expired_logs(tree.path("absent"), kToday);
}

#ifndef _WIN32
TEST(LogRetention, SkipsNamesThatAreNotValidUtf8) {
  test_support::TempTree tree;
  // The bytes FF and FE occur in no UTF-8 text. The date after the dot is long expired, so only
  // the invalid bytes can keep this file.
  const std::string invalid = "\xff\xfe.2000-01-01";
  { std::ofstream create(tree.root() / invalid); }
  remove_expired_logs(tree.path(), kToday);
  EXPECT_TRUE(std::filesystem::exists(tree.root() / invalid));
}
#endif

TEST(LogRetention, ReadsTheDateAfterTheLastDotOnly) {
  struct DateCase {
    const char* name;
    bool dated;
  };
  // Leading zeros and a plus sign are optional, but an empty part, a lone plus sign, a space or
  // hexadecimal digits make the name undated. Month 0, day 0, day 32 and year 10000 are out of
  // range.
  const DateCase cases[] = {
      {"a.2025-03-01", true},  {"2025-03-01.", false},         {"a.2025-03-", false},   {"a.-03-01", false},
      {"a.2025--01", false},   {"a.-2025-03-01", false},       {"a.2025-+-01", false},  {"a.2025-3-1", true},
      {"a.9999-12-31", true},  {"a.10000-01-01", false},       {"a.2025-00-01", false}, {"a.2025-01-00", false},
      {"a.2025-01-32", false}, {"a.99999999999-01-01", false}, {"a.2025- 1-01", false}, {"a.0x7e9-01-01", false},
  };
  for (const DateCase& c : cases) EXPECT_EQ(date_in_name(c.name).has_value(), c.dated) << c.name;
  const auto date = date_in_name("x.y.+0002-003-04");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2);
  EXPECT_EQ(date->month, 3u);
  EXPECT_EQ(date->day, 4u);
}

}  // namespace
