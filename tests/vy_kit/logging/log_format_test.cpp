/*
 * Compares the text of log time stamps, dates, file lines and ring lines with literal strings.
 * Fixed time points and explicit offsets go in, so the results depend on neither the clock nor the
 * time zone of the machine. Small helpers collect what the formatters write through an output
 * iterator.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "vy_kit/logging/log_format.h"

namespace {

using namespace std::chrono;
using vy_kit::logging::TimePoint;

TimePoint at(sys_days day, milliseconds time_of_day) { return TimePoint(day) + time_of_day; }

std::string stamp(TimePoint when, seconds offset) {
  std::string text;
  vy_kit::logging::format_time_stamp(std::back_inserter(text), when, offset);
  return text;
}

TEST(LogTimeStamp, ShiftsByTheOffsetAndTruncatesToMilliseconds) {
  struct Case {
    TimePoint when;
    seconds offset;
    const char* text;
  };
  // The offset is added before the date is split up: 00:30 on 1 March minus five hours is 19:30 on
  // 28 February. Adding 999999 microseconds must give .999, where rounding would carry into the
  // next second.
  const Case cases[] = {
      {at(2025y / 3 / 1, 8h + 5min + 9s + 42ms), 0s, "2025-03-01 08:05:09.042"},
      {at(2025y / 3 / 1, 8h + 5min + 9s) + 999999us, 0s, "2025-03-01 08:05:09.999"},
      {at(2025y / 3 / 1, 23h + 30min), 2h, "2025-03-02 01:30:00.000"},
      {at(2025y / 3 / 1, 0h + 30min), -5h, "2025-02-28 19:30:00.000"},
      {at(2024y / 12 / 31, 23h + 59min + 59s + 999ms), 1s, "2025-01-01 00:00:00.999"},
  };
  for (const Case& c : cases) EXPECT_EQ(stamp(c.when, c.offset), c.text);
}

TEST(LogTimeStamp, DateTextFollowsTheOffset) {
  EXPECT_EQ(vy_kit::logging::date_text(at(2025y / 3 / 1, 23h + 30min), 0s), "2025-03-01");
  EXPECT_EQ(vy_kit::logging::date_text(at(2025y / 3 / 1, 23h + 30min), 2h), "2025-03-02");
}

std::string file_line(spdlog::level::level_enum level, std::string_view target, std::string_view message) {
  std::string line;
  vy_kit::logging::format_file_line(std::back_inserter(line), at(2025y / 3 / 1, 8h + 5min + 9s + 42ms), 0s, level,
                                    target, message);
  return line;
}

TEST(LogFileLine, RightAlignsTheLevelAndEndsWithALineFeed) {
  EXPECT_EQ(file_line(spdlog::level::info, "zov_app::logging", "app start version=0.9.11"),
            "2025-03-01 08:05:09.042  INFO zov_app::logging: app start version=0.9.11\n");
  EXPECT_EQ(file_line(spdlog::level::warn, "zov_app", "w"), "2025-03-01 08:05:09.042  WARN zov_app: w\n");
  EXPECT_EQ(file_line(spdlog::level::err, "frontend", "e"), "2025-03-01 08:05:09.042 ERROR frontend: e\n");
}

TEST(LogFileLine, KeepsLineFeedsAndBracesOfTheMessage) {
  // The braces must come through as text, so the message cannot serve as a format string.
  EXPECT_EQ(file_line(spdlog::level::info, "zov_app", "two\nlines {} {0}"),
            "2025-03-01 08:05:09.042  INFO zov_app: two\nlines {} {0}\n");
}

// The level gets neither the padding nor the upper case of a file line, and an empty message still
// leaves the space after the bracket.
TEST(LogRingLine, UsesTheLevelTextVerbatim) {
  const TimePoint when = at(2025y / 3 / 1, 8h + 5min + 9s + 42ms);
  EXPECT_EQ(vy_kit::logging::ring_line(when, 0s, "warn", "x"), "2025-03-01 08:05:09.042 [warn] x");
  EXPECT_EQ(vy_kit::logging::ring_line(when, 1h, "ERROR", ""), "2025-03-01 09:05:09.042 [ERROR] ");
}

}  // namespace
