#include "report/report_time.h"

#include <fmt/format.h>

#include "platform/time/local_time.h"

namespace report {
namespace {

using namespace std::chrono;

constexpr seconds kLargestOffset = hours(25) + minutes(59) + seconds(59);

struct CivilTime {
  int year;
  unsigned month, day;
  long hour, minute, second;
};

std::optional<CivilTime> civil_time(local_seconds at) {
  const local_days day = floor<days>(at);
  const year_month_day date{day};
  const int year = static_cast<int>(date.year());
  if (!date.ok() || year < 0 || year > 9999) return std::nullopt;
  const hh_mm_ss<seconds> clock{at - day};
  return CivilTime{year,
                   static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()),
                   static_cast<long>(clock.hours().count()),
                   static_cast<long>(clock.minutes().count()),
                   static_cast<long>(clock.seconds().count())};
}

// `pattern` takes year, month, day, hour, minute and second.
std::optional<std::string> format_civil(local_seconds at, std::string_view pattern) {
  const auto t = civil_time(at);
  if (!t) return std::nullopt;
  return fmt::vformat(pattern, fmt::make_format_args(t->year, t->month, t->day, t->hour, t->minute, t->second));
}

}  // namespace

local_seconds local_time_of(system_clock::time_point at, std::optional<seconds> offset) {
  const seconds shift = offset && abs(*offset) <= kLargestOffset ? *offset : seconds(0);
  return local_seconds(floor<seconds>(at).time_since_epoch() + shift);
}

local_seconds local_now() {
  const system_clock::time_point now = system_clock::now();
  return local_time_of(now, platform::local_utc_offset(now));
}

std::optional<std::string> file_stamp(local_seconds at) { return format_civil(at, "{:04}{:02}{:02}-{:02}{:02}{:02}"); }

std::optional<std::string> clock_text(local_seconds at) {
  return format_civil(at, "{:04}-{:02}-{:02} {:02}:{:02}:{:02}");
}

}  // namespace report
