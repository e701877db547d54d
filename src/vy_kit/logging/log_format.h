#pragma once
// The log's clock, its fixed-width date and time texts, and its two line
// formats: the ring's "stamp [level] message" and the file's
// "stamp LEVEL target: message".

#include <fmt/format.h>
#include <spdlog/common.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "platform/time/local_time.h"

namespace vy_kit::logging {

using TimePoint = std::chrono::system_clock::time_point;

// Where the log takes the current time and the local offset from UTC.
struct LogClock {
  std::function<TimePoint()> now;
  // None when the system cannot tell; the log then uses UTC.
  std::function<std::optional<std::chrono::seconds>(TimePoint)> local_offset;

  // The local offset at `at`, zero (UTC) when none can be had.
  std::chrono::seconds offset_at(TimePoint at) const { return local_offset(at).value_or(std::chrono::seconds(0)); }
};

// The system's clock and time zone.
LogClock system_log_clock();

// "2025-03-01 08:05:09.042"
template <typename Out>
Out format_time_stamp(Out out, TimePoint at, std::chrono::seconds offset) {
  const platform::CivilTime t = platform::civil_time(at, offset);
  return fmt::format_to(out, "{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", t.year, t.month, t.day, t.hour, t.minute,
                        t.second, t.millisecond);
}

// "2025-03-01"
template <typename Out>
Out format_date(Out out, TimePoint at, std::chrono::seconds offset) {
  const platform::CivilTime t = platform::civil_time(at, offset);
  return fmt::format_to(out, "{:04}-{:02}-{:02}", t.year, t.month, t.day);
}

std::string date_text(TimePoint at, std::chrono::seconds offset);

// "2025-03-01 08:05:09.042 [WARN] message", no line end.
std::string ring_line(TimePoint at, std::chrono::seconds offset, std::string_view level, std::string_view message);

// The level right-aligned in five characters: "ERROR", " WARN", " INFO".
std::string_view file_level_text(spdlog::level::level_enum level);

// "2025-03-01 08:05:09.042  INFO target: " with target and level as given.
template <typename Out>
Out format_file_line_head(Out out, TimePoint at, std::chrono::seconds offset, spdlog::level::level_enum level,
                          std::string_view target) {
  out = format_time_stamp(out, at, offset);
  out = fmt::format_to(out, " {} ", file_level_text(level));
  out = platform::copy_as_valid_utf8(out, target);
  return fmt::format_to(out, ": ");
}

// "2025-03-01 08:05:09.042  INFO target: message" and a line feed; the
// message is written as it is, line feeds included, except that bytes which
// are not UTF-8 become U+FFFD, so every line in the file is UTF-8.
template <typename Out>
Out format_file_line(Out out, TimePoint at, std::chrono::seconds offset, spdlog::level::level_enum level,
                     std::string_view target, std::string_view message) {
  out = format_file_line_head(out, at, offset, level, target);
  out = platform::copy_as_valid_utf8(out, message);
  *out++ = '\n';
  return out;
}

}  // namespace vy_kit::logging
