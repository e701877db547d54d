#pragma once
// Calendar arithmetic and the fixed-width date and time texts of the log.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "vy_kit/log_clock.h"

namespace vy_kit::logging {

struct CivilTime {
  int year;
  unsigned month, day, hour, minute, second, millisecond;
};

// `at` shifted by `offset`, broken down; milliseconds truncated.
CivilTime civil_time(TimePoint at, std::chrono::seconds offset);

// Days from 1970-01-01 to the given date in the proleptic Gregorian calendar;
// a day beyond the month's end counts on into the next month.
std::int64_t days_from_civil(int year, unsigned month, unsigned day);

// Whole days from 1970-01-01 to the UTC date of `at`; 0 when `at` is earlier.
std::int64_t utc_day_number(TimePoint at);

// "2025-03-01 08:05:09.042"
template <typename Out>
Out format_time_stamp(Out out, TimePoint at, std::chrono::seconds offset) {
  const CivilTime t = civil_time(at, offset);
  return fmt::format_to(out, "{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", t.year, t.month, t.day, t.hour, t.minute,
                        t.second, t.millisecond);
}

// "2025-03-01"
template <typename Out>
Out format_date(Out out, TimePoint at, std::chrono::seconds offset) {
  const CivilTime t = civil_time(at, offset);
  return fmt::format_to(out, "{:04}-{:02}-{:02}", t.year, t.month, t.day);
}

std::string date_text(TimePoint at, std::chrono::seconds offset);

}  // namespace vy_kit::logging
