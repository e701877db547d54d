/*
 * Lists mounted drives on Linux by combining the kernel's mount table with sysfs, the udev label
 * links and statvfs. The table is parsed, reduced to the visible mounts and then to those that
 * count as drives, and each one left is given a kind, a label and sizes. Details that cannot be
 * read keep their defaults, so one bad mount does not stop the listing.
 */
#include "platform/drives/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/drives/posix/mount_table.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads to the end of the stream rather than by file size, because files under /proc report a size
// of 0. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string device_dir(const posix::MountEntry& mount) {
  return "/sys/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
}

bool is_block_device(const posix::MountEntry& mount) {
  std::error_code ec;
  // sysfs has an entry here for each block device number, so a mount without a real disk, such as
  // tmpfs, gives false.
  return fs::exists(device_dir(mount), ec);
}

// A partition's removable flag sits on its parent disk.
bool is_removable(const posix::MountEntry& mount) {
  const fs::path dir = device_dir(mount);
  // For a partition 8:1 the sysfs entry is a link into its disk's folder, so ".." has to be
  // resolved by the system after following the link; shortening the path as text would lead to the
  // wrong folder. A whole disk has the flag in its own folder, which is tried first.
  for (const fs::path& candidate : {dir / "removable", dir / ".." / "removable"}) {
    const std::string flag = read_file(candidate);
    if (!flag.empty()) return flag.front() == '1';
  }
  return false;
}

std::string label_of(const posix::MountEntry& mount) {
  std::error_code ec;
  // Both sides are resolved to the real device node, so a source given through a link such as
  // /dev/mapper still matches its label link.
  const fs::path source = fs::weakly_canonical(mount.source, ec);
  if (ec) return {};
  for (fs::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code target_ec;
    if (fs::canonical(it->path(), target_ec) == source && !target_ec) {
      // The link's name is the label, with special characters written as \x20 and the like.
      return posix::decode_hex_escapes(it->path().filename().string());
    }
  }
  return {};
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<Drive> list_drives() {
  std::vector<Drive> drives;
  const std::string table = read_file("/proc/self/mountinfo");
  for (const posix::MountEntry& mount : posix::drive_mounts(posix::visible_mounts(posix::parse_mountinfo(table)))) {
    // A single file can be a mount point too, as with bind mounts, and is not a drive.
    if (!is_directory(mount.mount_point)) continue;
    Drive drive;
    drive.letter = mount.mount_point;
    drive.root = mount.mount_point;
    const bool block = is_block_device(mount);
    // The removable flag is read only for block devices, since others have no sysfs entry to read
    // it from.
    drive.kind = posix::classify_mount(mount.fs_type, block && is_removable(mount), block);
    if (block) drive.label = label_of(mount);
    struct statvfs vfs;
    if (::statvfs(mount.mount_point.c_str(), &vfs) == 0) {
      // Widened before the multiplication so that the byte count is computed in 64 bits. Block
      // counts are in units of f_frsize, so 1000 blocks of 4096 give 4096000 bytes.
      drive.total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
      drive.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
      drive.used = static_cast<std::uint64_t>(vfs.f_blocks - vfs.f_bfree) * vfs.f_frsize;
    }
    drives.push_back(std::move(drive));
  }
  // Compares bytes, not numbers, so /mnt/10 comes before /mnt/9.
  std::stable_sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.root < b.root; });
  return drives;
}

}  // namespace platform
