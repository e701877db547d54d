#pragma once

#include <string_view>

namespace platform::posix {

// Opens a directory for reading at any path length: a path longer than the
// system's limit is opened component group by component group. Links on the
// way are followed. Returns the descriptor, or -1 with errno set.
int open_directory(std::string_view path);

// Opens the directory `relative` (names joined by "/", any length) below the
// open directory `base` without following any link on the way: a link met
// fails with ELOOP, anything else that is not a directory with ENOTDIR.
// Returns the descriptor, or -1 with errno set.
int open_directory_below(int base, std::string_view relative);

}  // namespace platform::posix
