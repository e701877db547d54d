#pragma once
// Mounted drives (Windows drive letters, POSIX mount points).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class DriveKind { Removable, Fixed, Remote, Cdrom, Ramdisk, Unknown };

struct Drive {
  std::string letter;  // "C:" on Windows, the mount point on POSIX
  DriveKind kind = DriveKind::Unknown;
  std::string label;
  std::string root;  // "C:\" on Windows, the mount point on POSIX
  std::uint64_t total = 0;
  std::uint64_t free = 0;  // what this user can still write
  std::uint64_t used = 0;  // blocks in use, so reserved free blocks are not counted as used
};

// Every present drive in letter order (mount-point order on POSIX). Never fails:
// unreadable details stay empty or 0.
std::vector<Drive> list_drives();

// Kind for a Windows drive type number (GetDriveTypeW).
DriveKind drive_kind_from_type(std::uint32_t drive_type);

// Letters present in a GetLogicalDrives mask, bit 0 for A, up to Z.
std::vector<char> drive_letters(std::uint32_t mask);

}  // namespace platform
