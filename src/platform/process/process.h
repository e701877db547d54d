#pragma once
// This process and the programs it starts: the working set, the executable's
// path, command lines, spawning, relaunch, console output, the fatal handler
// and threads with a given stack each have a header beside this one.

#include <cstdint>

namespace platform {

// The process's working set (resident set) in bytes, 0 when it cannot be read.
std::uint64_t working_set_bytes();

}  // namespace platform
