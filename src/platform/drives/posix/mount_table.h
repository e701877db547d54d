#pragma once
// Parsing and classification of the kernel's mount table; pure.

#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/drives.h"

namespace platform::posix {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string mount_point;
  std::string fs_type;
  std::string source;
};

// Lines of /proc/self/mountinfo; malformed lines are skipped.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// The mounts that can be seen: of several mounts on one mount point only the
// last (the one on top) stays, in table order.
std::vector<MountEntry> visible_mounts(std::vector<MountEntry> entries);

// Octal escapes of the mount table ("\040") and hex escapes of udev's
// by-label names ("\x20") decoded.
std::string decode_octal_escapes(std::string_view text);
std::string decode_hex_escapes(std::string_view text);

// File systems with no storage behind them (proc, sysfs, cgroup, ...).
bool is_pseudo_fs(std::string_view fs_type);

// The mounts the drive list shows: real disks, removable media, network
// shares and user mounts. Left out: pseudo file systems, anything under
// /proc, /sys, /dev or /run (but removable media under /run/media), squashfs
// images and the mounts of container engines. Order kept.
std::vector<MountEntry> drive_mounts(std::vector<MountEntry> entries);

DriveKind classify_mount(std::string_view fs_type, bool removable_device, bool block_device);

}  // namespace platform::posix
