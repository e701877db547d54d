#include "platform/dir_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/error_codes.h"
#include "platform/posix/open_dir.h"

namespace platform {
namespace {

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

struct Identity {
  dev_t dev = 0;
  std::uint64_t mount_id = 0;
  bool has_mount_id = false;
};

bool identity_at(int dirfd, const char* name, int flags, struct statx& sx) {
  return statx(dirfd, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_MNT_ID, &sx) == 0;
}

Identity identity_of(const struct statx& sx) {
  Identity id;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.has_mount_id = (sx.stx_mask & STATX_MNT_ID) != 0;
  id.mount_id = sx.stx_mnt_id;
  return id;
}

// A folder on another mounted file system than the listed one (a mount point,
// bind mounts included).
bool crosses_mount(const Identity& listed, const Identity& entry) {
  if (listed.dev != entry.dev) return true;
  return listed.has_mount_id && entry.has_mount_id && listed.mount_id != entry.mount_id;
}

class PosixDirSearch final : public DirSearch {
 public:
  PosixDirSearch(int fd, Identity identity) : fd_(fd), identity_(identity) {}
  ~PosixDirSearch() override { ::close(fd_); }
  PosixDirSearch(const PosixDirSearch&) = delete;
  PosixDirSearch& operator=(const PosixDirSearch&) = delete;

  bool next(FoundEntry& entry, std::uint32_t& error) override {
    for (;;) {
      if (offset_ >= filled_ && !refill(error)) return false;
      const auto* dirent = reinterpret_cast<const LinuxDirent64*>(buffer_ + offset_);
      offset_ += dirent->d_reclen;
      if (describe(dirent->d_name, entry)) return true;
    }
  }

 private:
  bool refill(std::uint32_t& error) {
    const long count = ::syscall(SYS_getdents64, fd_, buffer_, sizeof buffer_);
    if (count < 0) {
      error = error_code::from_errno(errno);
      return false;
    }
    if (count == 0) {
      error = error_code::kNoMoreFiles;
      return false;
    }
    filled_ = static_cast<std::size_t>(count);
    offset_ = 0;
    return true;
  }

  // Fills `entry`; false when the entry vanished after it was listed.
  bool describe(const char* name, FoundEntry& entry) {
    entry.name.assign(name);
    entry.attributes = 0;
    entry.size = 0;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      entry.attributes = kAttrDirectory;
      return true;
    }
    struct statx sx;
    if (!identity_at(fd_, name, AT_SYMLINK_NOFOLLOW, sx)) return errno != ENOENT;
    if (S_ISDIR(sx.stx_mode)) {
      entry.attributes = kAttrDirectory;
      if (crosses_mount(identity_, identity_of(sx))) entry.attributes |= kAttrReparsePoint;
      return true;
    }
    entry.size = sx.stx_size;
    if (S_ISLNK(sx.stx_mode)) {
      struct stat target;
      if (::fstatat(fd_, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
        entry.attributes = kAttrDirectory | kAttrReparsePoint;
        entry.size = 0;
      }
    }
    return true;
  }

  int fd_;
  Identity identity_;
  alignas(LinuxDirent64) char buffer_[32 * 1024];
  std::size_t offset_ = 0;
  std::size_t filled_ = 0;
};

class PosixDirSearchApi final : public DirSearchApi {
 public:
  SearchStart first(const std::string& pattern, FoundEntry& entry) override {
    const int fd = posix::open_directory(pattern);
    if (fd < 0) return {nullptr, error_code::from_errno(errno)};
    struct statx sx;
    if (!identity_at(fd, "", AT_EMPTY_PATH, sx)) {
      const int saved = errno;
      ::close(fd);
      return {nullptr, error_code::from_errno(saved)};
    }
    auto search = std::make_unique<PosixDirSearch>(fd, identity_of(sx));
    std::uint32_t error = 0;
    if (!search->next(entry, error)) {
      // An empty listing has no first entry: report it as the empty drive root does.
      return {nullptr, error == error_code::kNoMoreFiles ? error_code::kFileNotFound : error};
    }
    return {std::move(search), error_code::kSuccess};
  }
};

}  // namespace

DirSearchApi& system_dir_search() {
  static PosixDirSearchApi api;
  return api;
}

}  // namespace platform
