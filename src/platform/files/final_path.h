#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether the metadata of `path` can be read, following links.
bool metadata_readable(std::string_view path);

// The absolute final form of `path` with every link resolved: the real path
// on POSIX, "\\?\C:\..." or "\\?\UNC\server\share\..." on Windows.
std::optional<std::string> final_path(std::string_view path);

}  // namespace platform
