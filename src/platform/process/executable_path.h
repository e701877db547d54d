#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// Full path of the running program file, as the system reports it.
std::optional<std::filesystem::path> executable_path();

}  // namespace platform
