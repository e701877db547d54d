#pragma once
// Time: the wall clock in milliseconds, the local offset from UTC, and
// instants broken down into calendar dates and times of day.

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

// Whole milliseconds of `at` since 1970-01-01 00:00 UTC; 0 for an earlier instant.
std::uint64_t millis_since_epoch(std::chrono::system_clock::time_point at);

// The wall clock in milliseconds since 1970, 0 when it reads earlier.
std::uint64_t now_ms();

// The local offset from UTC that the system reports for the instant `at`;
// none when the system cannot tell.
std::optional<std::chrono::seconds> local_utc_offset(std::chrono::system_clock::time_point at);

struct CivilTime {
  int year;
  unsigned month, day, hour, minute, second, millisecond;
};

// `at` shifted by `offset`, broken down; milliseconds truncated.
CivilTime civil_time(std::chrono::system_clock::time_point at, std::chrono::seconds offset);

// `at` broken down; none when its year does not fit four digits (0 to 9999).
std::optional<CivilTime> four_digit_civil_time(std::chrono::local_seconds at);

// Days from 1970-01-01 to the given date in the proleptic Gregorian calendar;
// a day beyond the month's end counts on into the next month.
std::int64_t days_from_civil(int year, unsigned month, unsigned day);

// Whole days from 1970-01-01 to the UTC date of `at`; 0 when `at` is earlier.
std::int64_t utc_day_number(std::chrono::system_clock::time_point at);

}  // namespace platform
