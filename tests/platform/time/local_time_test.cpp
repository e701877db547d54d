/*
 * Checks the conversion of time points to milliseconds and day numbers, the day count of civil
 * dates, and the local offset from UTC. Only the offset test depends on the environment, and it
 * sets TZ itself before asking.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/time/local_time.h"

namespace {

using namespace std::chrono;
using TimePoint = system_clock::time_point;

TimePoint at(sys_days day, milliseconds time_of_day) { return TimePoint(day) + time_of_day; }

TEST(Clock, MillisecondsSince1970AreWholeAndNeverNegative) {
  const system_clock::time_point epoch{};
  // Times before 1970 become 0, and part milliseconds are cut off, not rounded: 1999 microseconds
  // give 1.
  const struct {
    system_clock::time_point at;
    std::uint64_t ms;
  } cases[] = {
      {epoch, 0},
      {epoch - milliseconds(1), 0},
      {epoch - hours(24 * 365), 0},
      {epoch + microseconds(1999), 1},
      {epoch + seconds(1) + microseconds(999'999), 1999},
      {epoch + milliseconds(1'700'000'000'123), 1'700'000'000'123},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::millis_since_epoch(c.at), c.ms);
}

TEST(Calendar, CountsDaysFromCivilDatesAndRunsOverTheMonthEnd) {
  using platform::days_from_civil;
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(days_from_civil(2025, 3, 16), 20163);
  // February 2025 has 28 days, so day 30 is two days past its end, 2 March.
  EXPECT_EQ(days_from_civil(2025, 2, 30), days_from_civil(2025, 3, 2));
  EXPECT_EQ(days_from_civil(2024, 2, 30), days_from_civil(2024, 3, 1));  // leap year
  EXPECT_EQ(days_from_civil(2025, 12, 32 - 1) + 1, days_from_civil(2026, 1, 1));
  // Unlike utc_day_number below, this count goes negative before 1970.
  EXPECT_EQ(days_from_civil(1, 1, 1), -719162);
}

TEST(Calendar, DayNumberIsZeroBefore1970) {
  using platform::utc_day_number;
  // One minute before midnight still belongs to the day counted as 20163 above.
  EXPECT_EQ(utc_day_number(at(2025y / 3 / 16, 23h + 59min)), 20163);
  EXPECT_EQ(utc_day_number(at(1970y / 1 / 1, 0h)), 0);
  EXPECT_EQ(utc_day_number(at(1969y / 12 / 31, 12h)), 0);
  EXPECT_EQ(utc_day_number(at(1900y / 1 / 1, 0h)), 0);
}

#ifndef _WIN32
TEST(LocalUtcOffset, FollowsTheTimeZoneAndItsDaylightSavingTime) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  // A POSIX TZ string counts hours west of UTC as positive, so CET-1 is one hour ahead; summer
  // time adds another in July.
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 1 / 15)), 1h);
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 7 / 15)), 2h);
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  // EST5 names no summer time, so July has the plain offset.
  EXPECT_EQ(platform::local_utc_offset(sys_days(2025y / 7 / 15)), -5h);
}
#endif

}  // namespace
