#pragma once

#include <chrono>
#include <optional>

namespace platform {

// The local offset from UTC that the system reports for the instant `at`;
// none when the system cannot tell.
std::optional<std::chrono::seconds> local_utc_offset(std::chrono::system_clock::time_point at);

}  // namespace platform
