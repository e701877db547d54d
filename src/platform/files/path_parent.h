#pragma once
// The lexical parent of a path: the path without its last component.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// None for a root ("C:\", "C:", "/", "\\server\share"), for a bare name
// ("a") and for an empty path. Trailing separators do not count as a component.
std::optional<std::string> lexical_parent(std::string_view path);

// The forms of each platform; pure, built on every target. Windows accepts
// both "\" and "/" as separators.
std::optional<std::string> windows_lexical_parent(std::string_view path);
std::optional<std::string> posix_lexical_parent(std::string_view path);

}  // namespace platform
