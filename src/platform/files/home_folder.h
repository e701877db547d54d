#pragma once
// Paths typed by the user that start from the home folder.

#include <string>

namespace platform {

// POSIX: "~" alone and "~/..." with the user's home folder in place of the
// "~" ($HOME, else the user database); any other path unchanged, and so is
// every path when no home folder is known. Windows: unchanged.
std::string expand_home(const std::string& path);

// The POSIX rule on a given home folder (none: unchanged).
std::string expand_home_with(const std::string& path, const char* home);

}  // namespace platform
