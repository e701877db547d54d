/*
 * Reads the offset from localtime_r, whose tm_gmtoff counts seconds east of UTC, with daylight
 * saving time included for that instant.
 */
#include "platform/time/local_time.h"

#include <time.h>

namespace platform {

std::optional<std::chrono::seconds> local_utc_offset(std::chrono::system_clock::time_point at) {
  const time_t seconds = std::chrono::system_clock::to_time_t(at);
  struct tm local = {};
  if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace platform
