/*
 * Checks which log folder results from given base folders, and which UTC offset a time zone gives
 * at a date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/files/log_paths.h"
#include "platform/time/local_time.h"

namespace {

TEST(UserLogDir, FollowsTheXdgDataHomeRule) {
  using platform::xdg_log_dir;
  EXPECT_EQ(xdg_log_dir("/data", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("/data/", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  // A null, empty or relative first argument falls back to `.local/share` below the second; if
  // that is null or empty too, there is no folder.
  EXPECT_EQ(xdg_log_dir(nullptr, "/home/u", "com.vorntide.app"), "/home/u/.local/share/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("", "/home/u", "a"), "/home/u/.local/share/a/logs");
  EXPECT_EQ(xdg_log_dir("relative", "/home/u", "a"), "/home/u/.local/share/a/logs");
  EXPECT_EQ(xdg_log_dir(nullptr, nullptr, "a"), std::nullopt);
  EXPECT_EQ(xdg_log_dir(nullptr, "", "a"), std::nullopt);
}

#ifndef _WIN32
TEST(LocalUtcOffset, FollowsTheTimeZoneAndItsDaylightSavingTime) {
  using namespace std::chrono;
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  // POSIX zone strings count west of Greenwich as positive, so `CET-1` is ahead of UTC and `EST5`
  // behind it.
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 1 / 15)), 1h);
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 7 / 15)), 2h);
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 7 / 15)), -5h);
}
#endif

}  // namespace
