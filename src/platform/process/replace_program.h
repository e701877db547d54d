#pragma once
// Replacing an installed program file in one step.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to a new file beside `target`, makes it executable with the
// target's permissions, flushes it and renames it over `target`. On failure
// `target` is left as it was and no new file remains. Returns the empty text
// on success, otherwise what failed.
std::string replace_program(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
