/*
 * Parses the text of Linux's mountinfo and decides which mounts to show as drives and of what
 * kind. Parsing splits each line at spaces before decoding the escapes, then visible_mounts drops
 * covered mounts and drive_mounts drops system and container ones. classify_mount works separately
 * on a filesystem type and two device facts that the caller supplies. The functions work on their
 * arguments alone and read nothing from the system.
 */
#include "platform/drives/posix/mount_table.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace platform::posix {
namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a character that is no hex digit, which callers test before they use the value.
  return -1;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Runs of spaces produce no empty fields, and the views point into the caller's text, so they
    // are valid only as long as it is.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool parse_device(std::string_view text, MountEntry& entry) {
  std::istringstream in{std::string(text)};
  char colon = 0;
  // "8:1" gives major 8 and minor 1; a missing number or another separator makes the result false.
  return static_cast<bool>(in >> entry.major >> colon >> entry.minor) && colon == ':';
}

}  // namespace

std::string decode_octal_escapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps all three digits inside the text, so a cut-off escape at the end is copied
    // as it stands.
    if (text[i] == '\\' && i + 3 < text.size() && is_octal(text[i + 1]) && is_octal(text[i + 2]) &&
        is_octal(text[i + 3])) {
      // For \040 this is 0*64 + 4*8 + 0 = 32, a space.
      out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0')));
      // Skips the digits; the loop's own step skips the backslash.
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string decode_hex_escapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex_value(text[i + 2]) >= 0 &&
        hex_value(text[i + 3]) >= 0) {
      // For \x20 this is 2*16 + 0 = 32, a space.
      out.push_back(static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3])));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> entries;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const auto fields = split_fields(text.substr(begin, end - begin));
    // Moved on before the checks below, so that a skipped line cannot hold the loop in place.
    begin = end + 1;
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // The number of optional fields varies, so the type and source are found from the "-" and not
    // by a fixed index. At least the dash, the type and the source must be there; the super
    // options may be absent.
    if (fields.size() < 6 || separator == fields.end() || fields.end() - separator < 3) continue;
    MountEntry entry;
    if (!parse_device(fields[2], entry)) continue;
    // Decoded only after the split, because a decoded space would otherwise break the mount point
    // into two fields.
    entry.mount_point = decode_octal_escapes(fields[4]);
    entry.fs_type = std::string(separator[1]);
    entry.source = decode_octal_escapes(separator[2]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<MountEntry> visible_mounts(std::vector<MountEntry> entries) {
  std::vector<MountEntry> visible;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A later mount on the same point covers the earlier one. If /mnt is listed twice, the first
    // entry finds the second and is dropped, and the second is kept.
    const auto later =
        std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
                     [&](const MountEntry& other) { return other.mount_point == entries[i].mount_point; });
    // Moving the entry out is possible because later rounds compare only with entries further on.
    if (later == entries.end()) visible.push_back(std::move(entries[i]));
  }
  return visible;
}

// Matches whole names of kernel and helper filesystems that hold no user files. tmpfs is not among
// them, so such a mount can still be listed as a RAM disk.
bool is_pseudo_fs(std::string_view fs_type) {
  static constexpr std::array<std::string_view, 23> kPseudo = {
      "proc",    "sysfs",      "devtmpfs", "devpts",   "cgroup",    "cgroup2",         "securityfs", "debugfs",
      "tracefs", "configfs",   "fusectl",  "mqueue",   "hugetlbfs", "pstore",          "bpf",        "binfmt_misc",
      "autofs",  "rpc_pipefs", "nsfs",     "efivarfs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
  return std::find(kPseudo.begin(), kPseudo.end(), fs_type) != kPseudo.end();
}

namespace {

// `path` is `folder` or lies below it.
bool is_within(std::string_view path, std::string_view folder) {
  // The character after the prefix must be a slash, so /dev/shm lies within /dev but /devices does
  // not.
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool is_system_mount(std::string_view mount_point) {
  static constexpr std::array<std::string_view, 4> kSystemFolders = {"/proc", "/sys", "/dev", "/run"};
  // Desktop systems mount removable media under /run/media, so this exception has to come before
  // the test for /run.
  if (is_within(mount_point, "/run/media")) return false;
  return std::any_of(kSystemFolders.begin(), kSystemFolders.end(),
                     [&](std::string_view folder) { return is_within(mount_point, folder); });
}

// Layers, volumes and namespaces that container engines mount for themselves.
bool is_container_mount(std::string_view mount_point) {
  static constexpr std::array<std::string_view, 6> kEngineFolders = {
      "/var/lib/docker", "/var/lib/containers", "/var/lib/kubelet", "/var/lib/lxc", "/var/lib/lxd", "/var/lib/incus"};
  if (std::any_of(kEngineFolders.begin(), kEngineFolders.end(),
                  [&](std::string_view folder) { return is_within(mount_point, folder); })) {
    return true;
  }
  // Finds storage kept in a user's home folder, whose beginning differs from user to user.
  return mount_point.find("/.local/share/containers/storage/") != std::string_view::npos;
}

bool is_drive_mount(const MountEntry& mount) {
  // squashfs is left out here because such mounts are typically read-only package images rather
  // than drives.
  return !is_pseudo_fs(mount.fs_type) && mount.fs_type != "squashfs" && !is_system_mount(mount.mount_point) &&
         !is_container_mount(mount.mount_point);
}

}  // namespace

std::vector<MountEntry> drive_mounts(std::vector<MountEntry> entries) {
  // The remaining mounts keep their order from the table.
  std::erase_if(entries, [](const MountEntry& mount) { return !is_drive_mount(mount); });
  return entries;
}

DriveKind classify_mount(std::string_view fs_type, bool removable_device, bool block_device) {
  static constexpr std::array<std::string_view, 11> kNetwork = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ceph", "glusterfs", "9p", "afs", "fuse.sshfs", "davfs"};
  // The type is tested before the device flags, so a network share is Remote whatever those say.
  if (std::find(kNetwork.begin(), kNetwork.end(), fs_type) != kNetwork.end()) return DriveKind::Remote;
  // Must come before the removable test, since an optical drive usually reports itself as
  // removable and its disc would otherwise be classed as Removable.
  if (fs_type == "iso9660" || fs_type == "udf") return DriveKind::Cdrom;
  if (fs_type == "tmpfs" || fs_type == "ramfs") return DriveKind::Ramdisk;
  // Tested before block_device, because a USB stick is both and would otherwise come out as Fixed.
  if (removable_device) return DriveKind::Removable;
  if (block_device) return DriveKind::Fixed;
  return DriveKind::Unknown;
}

}  // namespace platform::posix
