/*
 * Turns system-clock instants into unsigned millisecond counts.
 */
#include "commands/clock.h"

namespace commands {

std::uint64_t millis_since_epoch(std::chrono::system_clock::time_point at) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
  // A count of -5 becomes 0; cast directly it would wrap to a huge number.
  return since_epoch.count() < 0 ? 0 : static_cast<std::uint64_t>(since_epoch.count());
}

std::uint64_t now_ms() { return millis_since_epoch(std::chrono::system_clock::now()); }

}  // namespace commands
