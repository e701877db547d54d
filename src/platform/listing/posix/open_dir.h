#pragma once

#include <cstddef>
#include <string_view>

#include "platform/listing/posix/listed_entry.h"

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

// Opens the subfolder `name` (one name) of the open directory `parent`,
// which lies on the mount of `mounted`, without following a link; a folder
// mounted there from another file system (or bound from elsewhere) fails
// with EXDEV. Returns the descriptor, or -1 with errno set.
int open_subfolder_on_mount(int parent, std::string_view name, const FolderIdentity& mounted);

// Opens the folder `levels` (at least one) folders above the open directory `descendant`
// (its "..", "../.." and so on), which must still be the folder `expected`:
// when a folder on the way has been moved elsewhere since, fails with ESTALE.
// Returns the descriptor, or -1 with errno set.
int open_ancestor_directory(int descendant, std::size_t levels, const FolderIdentity& expected);

// True for the errors of an open that only lacked a free descriptor.
bool out_of_descriptors(int error);

}  // namespace platform::posix
