#pragma once

#include <chrono>
#include <functional>
#include <optional>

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

}  // namespace vy_kit::logging
