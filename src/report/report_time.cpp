/*
 * Shifts system time by a UTC offset into local seconds and turns these into text, with one helper
 * that splits the time into civil fields for both formats.
 */
#include "report/report_time.h"

#include <fmt/format.h>

#include "platform/time/local_time.h"

namespace report {
namespace {

using namespace std::chrono;

constexpr seconds kLargestOffset = hours(25) + minutes(59) + seconds(59);

// `pattern` takes year, month, day, hour, minute and second.
std::optional<std::string> format_civil(local_seconds at, std::string_view pattern) {
  const auto t = platform::four_digit_civil_time(at);
  if (!t) return std::nullopt;
  return fmt::vformat(pattern, fmt::make_format_args(t->year, t->month, t->day, t->hour, t->minute, t->second));
}

}  // namespace

local_seconds local_time_of(system_clock::time_point at, std::optional<seconds> offset) {
  // An offset of 26 hours is beyond the limit and counts as zero; one of minus 5 hours is applied.
  const seconds shift = offset && abs(*offset) <= kLargestOffset ? *offset : seconds(0);
  // Rounding down also holds before 1970: minus 0.5 seconds becomes minus 1, not 0.
  return local_seconds(floor<seconds>(at).time_since_epoch() + shift);
}

local_seconds local_now() {
  // The clock is read once so that the offset belongs to the very moment it shifts.
  const system_clock::time_point now = system_clock::now();
  return local_time_of(now, platform::local_utc_offset(now));
}

std::optional<std::string> file_stamp(local_seconds at) { return format_civil(at, "{:04}{:02}{:02}-{:02}{:02}{:02}"); }

std::optional<std::string> clock_text(local_seconds at) {
  return format_civil(at, "{:04}-{:02}-{:02} {:02}:{:02}:{:02}");
}

}  // namespace report
