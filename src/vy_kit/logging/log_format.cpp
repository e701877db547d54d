/*
 * Supplies the system-backed clock and builds the log's text pieces by appending to strings
 * through the header's templates. The caller passes both time and offset, so the formatting
 * functions never read a clock themselves.
 */
#include "vy_kit/logging/log_format.h"

#include <iterator>

#include "platform/time/local_time.h"

namespace vy_kit::logging {

using namespace std::chrono;

LogClock system_log_clock() {
  return LogClock{[] { return std::chrono::system_clock::now(); }, platform::local_utc_offset};
}

std::string date_text(TimePoint at, seconds offset) {
  std::string text;
  format_date(std::back_inserter(text), at, offset);
  return text;
}

std::string ring_line(TimePoint at, std::chrono::seconds offset, std::string_view level, std::string_view message) {
  std::string line;
  format_time_stamp(std::back_inserter(line), at, offset);
  // The message is an argument, not the format string, so braces in it are copied literally.
  fmt::format_to(std::back_inserter(line), " [{}] {}", level, message);
  return line;
}

std::string_view file_level_text(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return " INFO";
    case spdlog::level::warn: return " WARN";
    // Takes in err and critical alike.
    default: return "ERROR";
  }
}

}  // namespace vy_kit::logging
