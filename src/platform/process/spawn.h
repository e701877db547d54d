#pragma once
// Starting another program with an argument vector, never through a shell.

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts `program` (looked up on the search path when it names no folder)
// with `arguments`, neither waiting for it nor watching it; its standard
// streams go nowhere. The system's error text when it cannot be started.
std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
