/*
 * Formats the parts of log lines: a stamped line for one entry and five-character level names for
 * the file.
 */
#include "vy_kit/log_line.h"

#include <iterator>

namespace vy_kit::logging {

std::string ring_line(TimePoint at, std::chrono::seconds offset, std::string_view level, std::string_view message) {
  std::string line;
  format_time_stamp(std::back_inserter(line), at, offset);
  fmt::format_to(std::back_inserter(line), " [{}] {}", level, message);
  return line;
}

// INFO and WARN carry a leading space so the names align; every level past warn, critical
// included, reads ERROR.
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
