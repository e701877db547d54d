#pragma once
// The two line formats of the log: the ring's "stamp [level] message" and the
// file's "stamp LEVEL target: message".

#include <fmt/format.h>
#include <spdlog/common.h>

#include <string>
#include <string_view>

#include "platform/text.h"
#include "vy_kit/log_time.h"

namespace vy_kit::logging {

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
