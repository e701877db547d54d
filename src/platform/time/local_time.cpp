/*
 * Converts between system clock instants, epoch counts and calendar fields. Both breakdown
 * functions go through civil_time_of, which works on local time, so any offset from UTC has to be
 * applied before it.
 */
#include "platform/time/local_time.h"

namespace platform {

using namespace std::chrono;

namespace {

template <typename Duration>
CivilTime civil_time_of(local_time<Duration> at) {
  // floor rounds down even before 1970, so the rest is never negative: one second before the epoch
  // falls on day -1 at 23:59:59.
  const local_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<Duration> clock{at - day};
  return CivilTime{static_cast<int>(date.year()),
                   static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()),
                   static_cast<unsigned>(clock.hours().count()),
                   static_cast<unsigned>(clock.minutes().count()),
                   static_cast<unsigned>(clock.seconds().count()),
                   static_cast<unsigned>(duration_cast<milliseconds>(clock.subseconds()).count())};
}

}  // namespace

std::uint64_t millis_since_epoch(system_clock::time_point at) {
  const auto since_epoch = duration_cast<milliseconds>(at.time_since_epoch());
  return since_epoch.count() < 0 ? 0 : static_cast<std::uint64_t>(since_epoch.count());
}

std::uint64_t now_ms() { return millis_since_epoch(system_clock::now()); }

CivilTime civil_time(system_clock::time_point at, seconds offset) {
  // Only the label changes from system to local time here; the offset has already moved the count.
  return civil_time_of(local_time<milliseconds>((floor<milliseconds>(at) + offset).time_since_epoch()));
}

std::optional<CivilTime> four_digit_civil_time(local_seconds at) {
  const CivilTime civil = civil_time_of(at);
  if (civil.year < 0 || civil.year > 9999) return std::nullopt;
  return civil;
}

std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
  // The first of the month plus the days after it, so that day 31 of a
  // shorter month runs on into the next one.
  const sys_days first = year{y} / month{m} / day{1};
  // For 2023-02-31, first is February 1 and 30 days are added, which gives March 3. d counts from
  // 1.
  return (first + days{d - 1}).time_since_epoch().count();
}

std::int64_t utc_day_number(system_clock::time_point at) {
  const std::int64_t count = floor<days>(at).time_since_epoch().count();
  return count < 0 ? 0 : count;
}

}  // namespace platform
