#pragma once
// The pieces of a Linux directory listing shared by the find-shaped search and
// the whole-folder reader: the raw getdents64 records and each entry's
// attributes and size as a Windows listing reports them.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/listing/hard_link.h"

namespace platform::posix {

// One record of the getdents64 system call.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Reads the next records of directory `fd` into `buffer` (of `capacity`
// bytes, aligned for LinuxDirent64). Returns the bytes read, 0 at the end, -1
// with errno set.
long read_dirents(int fd, char* buffer, std::size_t capacity);

// A folder: the mounted file system it lies on and its inode there.
struct FolderIdentity {
  dev_t dev = 0;
  std::uint64_t inode = 0;
  std::uint64_t mount_id = 0;
  bool has_mount_id = false;

  // On the same mounted file system, the same mount where both tell theirs
  // (a bind mount differs from the folder it shows).
  bool same_mount(const FolderIdentity& other) const;
  // The same folder, on the same mount where both tell theirs.
  bool same_folder(const FolderIdentity& other) const;
};

// Identity of the open folder `fd`; false with errno set when it cannot be read.
bool folder_identity(int fd, FolderIdentity& identity);

// True for the "." and ".." entries.
inline bool is_dot_name(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct EntryAttributes {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::optional<HardLink> hard_link;  // for a file with more than one name
};

enum class Described {
  listed,
  vanished,    // gone since it was listed
  unmeasured,  // neither a folder nor measurable: errno tells why
};

// Attributes and size of entry `name` (neither "." nor "..") of the folder
// open as `dirfd`, whose identity is `folder`, listed with directory type
// `type`: links are not followed, a link to a folder and a folder on another
// mounted file system are folder reparse points. An entry that cannot be
// examined (a folder that may be read but not entered) stays a folder when
// its type says so.
Described describe_entry(int dirfd, const FolderIdentity& folder, const char* name, unsigned char type,
                         EntryAttributes& out);

// A folder as its record's type tells it, not examined: whether it lies on
// another mounted file system is left to the open that enters it.
Described describe_typed_folder(EntryAttributes& out);

}  // namespace platform::posix
