/*
 * Checks the shift from a UTC instant to local time by an optional offset, and the two text forms
 * made from the result. One fixed instant goes through a table of offsets, and hand-made local
 * times probe padding and the range of years. The last test reads the real clock, so it can check
 * only a bound, not a value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "report/report_time.h"

namespace {

using namespace std::chrono;

// 2025-03-01 08:05:09 UTC
const sys_seconds kInstant = sys_days(year(2025) / 3 / 1) + hours(8) + minutes(5) + seconds(9);

TEST(ReportTime, ShiftsByTheOffsetUnlessNoneOrOutOfRange) {
  // The widest offset applied is 25:59:59 either way: 08:05:09 plus that is 34:05:08, hence
  // 10:05:08 on the next day. At 26 hours the offset is ignored and the UTC time stands.
  const struct {
    std::optional<seconds> offset;
    const char* stamp;
  } cases[] = {
      {std::nullopt, "20250301-080509"},
      {seconds(0), "20250301-080509"},
      {hours(1), "20250301-090509"},
      {-hours(9), "20250228-230509"},
      {hours(25) + minutes(59) + seconds(59), "20250302-100508"},
      {-(hours(25) + minutes(59) + seconds(59)), "20250228-060510"},
      {hours(26), "20250301-080509"},
      {-hours(26), "20250301-080509"},
  };
  for (const auto& c : cases) {
    // The added 999 ms must be cut off, not rounded: 08:05:09.999 still gives 080509.
    const auto local = report::local_time_of(kInstant + milliseconds(999), c.offset);
    EXPECT_EQ(report::file_stamp(local), c.stamp) << (c.offset ? c.offset->count() : -1);
  }
}

TEST(ReportTime, StampAndClockTextZeroPaddedOrNoneBeyondFourDigitYears) {
  const local_seconds early = local_days(year(987) / 1 / 2) + hours(3) + minutes(4) + seconds(5);
  EXPECT_EQ(report::file_stamp(early), "09870102-030405");
  EXPECT_EQ(report::clock_text(early), "0987-01-02 03:04:05");
  const local_seconds late = local_days(year(2025) / 12 / 31) + hours(23) + minutes(59) + seconds(59);
  EXPECT_EQ(report::clock_text(late), "2025-12-31 23:59:59");
  // Year 10000 is the first that needs five digits; both texts are then absent instead of longer.
  const local_seconds too_late = local_days(year(10000) / 1 / 1);
  EXPECT_EQ(report::file_stamp(too_late), std::nullopt);
  EXPECT_EQ(report::clock_text(too_late), std::nullopt);
  const local_seconds too_early = local_days(year(-1) / 12 / 31);
  EXPECT_EQ(report::file_stamp(too_early), std::nullopt);
}

TEST(ReportTime, NowIsWithinADayAndTwoHoursOfUtc) {
  // UTC and local time points belong to different clocks and cannot be subtracted directly, so
  // both are reduced to durations since their epoch.
  const auto utc = floor<seconds>(system_clock::now()).time_since_epoch();
  const auto local = report::local_now().time_since_epoch();
  EXPECT_LE(abs(local - utc), hours(26));
}

}  // namespace
