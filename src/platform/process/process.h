#pragma once

#include <cstdint>

namespace platform {

// The process's working set (resident set) in bytes, 0 when it cannot be read.
std::uint64_t working_set_bytes();

}  // namespace platform
