#include "vy_kit/logging/log_format.h"

#include <iterator>

#include "platform/time/local_time.h"

namespace vy_kit::logging {

using namespace std::chrono;

LogClock system_log_clock() {
  return LogClock{[] { return std::chrono::system_clock::now(); }, platform::local_utc_offset};
}

CivilTime civil_time(TimePoint at, seconds offset) {
  const sys_time<milliseconds> local = floor<milliseconds>(at) + offset;
  const sys_days day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{local - day};
  return CivilTime{static_cast<int>(date.year()),
                   static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()),
                   static_cast<unsigned>(clock.hours().count()),
                   static_cast<unsigned>(clock.minutes().count()),
                   static_cast<unsigned>(clock.seconds().count()),
                   static_cast<unsigned>(clock.subseconds().count())};
}

std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
  // The first of the month plus the days after it, so that day 31 of a
  // shorter month runs on into the next one.
  const sys_days first = year{y} / month{m} / day{1};
  return (first + days{d - 1}).time_since_epoch().count();
}

std::int64_t utc_day_number(TimePoint at) {
  const std::int64_t count = floor<days>(at).time_since_epoch().count();
  return count < 0 ? 0 : count;
}

std::string date_text(TimePoint at, seconds offset) {
  std::string text;
  format_date(std::back_inserter(text), at, offset);
  return text;
}

std::string ring_line(TimePoint at, std::chrono::seconds offset, std::string_view level, std::string_view message) {
  std::string line;
  format_time_stamp(std::back_inserter(line), at, offset);
  fmt::format_to(std::back_inserter(line), " [{}] {}", level, message);
  return line;
}

std::string_view file_level_text(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return " INFO";
    case spdlog::level::warn: return " WARN";
    default: return "ERROR";
  }
}

}  // namespace vy_kit::logging
