/*
 * Builds the log's clock from std::chrono::system_clock and the platform's local offset lookup.
 */
#include "vy_kit/log_clock.h"

#include "platform/local_time.h"

namespace vy_kit::logging {

LogClock system_log_clock() {
  return LogClock{[] { return std::chrono::system_clock::now(); }, platform::local_utc_offset};
}

}  // namespace vy_kit::logging
