#pragma once

#include <chrono>
#include <cstdint>

namespace commands {

// Whole milliseconds of `at` since 1970-01-01 00:00 UTC; 0 for an earlier instant.
std::uint64_t millis_since_epoch(std::chrono::system_clock::time_point at);

// The wall clock in milliseconds since 1970, 0 when it reads earlier.
std::uint64_t now_ms();

}  // namespace commands
