#pragma once

#include <string_view>

namespace platform::posix {

// Opens a directory for reading at any path length: a path longer than the
// system's limit is opened component group by component group. Returns the
// descriptor, or -1 with errno set.
int open_directory(std::string_view path);

}  // namespace platform::posix
