/*
 * Keeps a bounded in-memory history of formatted lines, with one mutex guarding both appending and
 * copying out.
 */
#include "vy_kit/logging/log_ring.h"

#include <algorithm>

#include "vy_kit/logging/log_format.h"

namespace vy_kit::logging {

void Ring::append(std::string_view level, std::string_view message, const LogClock& clock) {
  std::lock_guard lock(lock_);
  if (lines_.size() >= kCapacity) lines_.pop_front();
  // Read under the lock, so concurrent callers add their lines in the order they read the clock.
  const TimePoint now = clock.now();
  lines_.push_back(ring_line(now, clock.offset_at(now), level, message));
}

std::vector<std::string> Ring::recent(std::size_t count) const {
  std::lock_guard lock(lock_);
  const std::size_t taken = std::min(count, lines_.size());
  return std::vector<std::string>(lines_.end() - static_cast<std::ptrdiff_t>(taken), lines_.end());
}

}  // namespace vy_kit::logging
