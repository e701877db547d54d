#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vy_kit/logging/log_format.h"

namespace vy_kit::logging {

// The most recent ring lines in memory, oldest first.
class Ring {
 public:
  static constexpr std::size_t kCapacity = 1000;

  // Drops the oldest line when full, then appends the ring line of `level`
  // and `message`, time-stamped under the lock.
  void append(std::string_view level, std::string_view message, const LogClock& clock);

  // Copies of the newest `count` lines, oldest first.
  std::vector<std::string> recent(std::size_t count) const;

 private:
  mutable std::mutex lock_;
  std::deque<std::string> lines_;
};

}  // namespace vy_kit::logging
