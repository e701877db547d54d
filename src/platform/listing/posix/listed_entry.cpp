/*
 * Examines the folder entries that getdents64 lists, asking statx about each one relative to the
 * open folder. The folder's own identity is read first with folder_identity, and describe_entry
 * compares every subfolder it can examine against it to spot mount points. Both go through the
 * same statx request, so their devices and mount ids can be compared.
 */
#include "platform/listing/posix/listed_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/listing/dir_search.h"

namespace platform::posix {
namespace {

bool identity_at(int dirfd, const char* name, int flags, struct statx& sx) {
  constexpr unsigned kMask = STATX_TYPE | STATX_SIZE | STATX_NLINK | STATX_INO | STATX_MNT_ID;
  return statx(dirfd, name, flags | AT_STATX_SYNC_AS_STAT, kMask, &sx) == 0;
}

FolderIdentity identity_of(const struct statx& sx) {
  FolderIdentity id;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.inode = sx.stx_ino;
  // The returned mask tells whether the kernel filled in the mount id; mount_id means something
  // only when this is true.
  id.has_mount_id = (sx.stx_mask & STATX_MNT_ID) != 0;
  id.mount_id = sx.stx_mnt_id;
  return id;
}

}  // namespace

bool FolderIdentity::same_mount(const FolderIdentity& other) const {
  if (dev != other.dev) return false;
  // Without a mount id on both sides, equal devices have to suffice, so a bind mount of the same
  // file system then counts as the same mount.
  return !has_mount_id || !other.has_mount_id || mount_id == other.mount_id;
}

bool FolderIdentity::same_folder(const FolderIdentity& other) const {
  return inode == other.inode && same_mount(other);
}

long read_dirents(int fd, char* buffer, std::size_t capacity) {
  return ::syscall(SYS_getdents64, fd, buffer, capacity);
}

bool folder_identity(int fd, FolderIdentity& identity) {
  struct statx sx;
  if (!identity_at(fd, "", AT_EMPTY_PATH, sx)) return false;
  identity = identity_of(sx);
  return true;
}

Described describe_entry(int dirfd, const FolderIdentity& folder, const char* name, unsigned char type,
                         EntryAttributes& out) {
  out = {};
  struct statx sx;
  if (!identity_at(dirfd, name, AT_SYMLINK_NOFOLLOW, sx)) {
    if (errno == ENOENT) return Described::vanished;
    // errno still holds the statx error here, for the caller to read.
    if (type != DT_DIR) return Described::unmeasured;
    out.attributes = kAttrDirectory;
    return Described::listed;
  }
  if (S_ISDIR(sx.stx_mode)) {
    out.attributes = kAttrDirectory;
    if (!folder.same_mount(identity_of(sx))) out.attributes |= kAttrReparsePoint;
    return Described::listed;
  }
  out.size = sx.stx_size;
  // Folders have returned above, so their link counts never produce a hard link.
  if (sx.stx_nlink > 1) out.hard_link = HardLink{identity_of(sx).dev, sx.stx_ino};
  if (S_ISLNK(sx.stx_mode)) {
    struct stat target;
    // Flags of 0 follow the link. A dangling link fails here and keeps the link's own size.
    if (::fstatat(dirfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
      out = {kAttrDirectory | kAttrReparsePoint, 0, {}};
  }
  return Described::listed;
}

Described describe_typed_folder(EntryAttributes& out) {
  out = {};
  out.attributes = kAttrDirectory;
  return Described::listed;
}

}  // namespace platform::posix
