/*
 * Offers a directory search in the first-then-next shape on top of getdents64 records. Starting a
 * search opens the folder, reads its identity and hands both to a search object, which closes the
 * descriptor when destroyed. Each step takes one record from a buffer, refilled when used up, and
 * has it described relative to the open folder. Errors leave as codes translated from errno.
 */
#include "platform/dir_search.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/error_codes.h"
#include "platform/posix/listed_entry.h"
#include "platform/posix/open_dir.h"

namespace platform {
namespace {

using posix::FolderIdentity;
using posix::LinuxDirent64;

class PosixDirSearch final : public DirSearch {
 public:
  PosixDirSearch(int fd, FolderIdentity identity) : fd_(fd), identity_(identity) {}
  ~PosixDirSearch() override { ::close(fd_); }
  PosixDirSearch(const PosixDirSearch&) = delete;
  PosixDirSearch& operator=(const PosixDirSearch&) = delete;

  bool next(FoundEntry& entry, std::uint32_t& error) override {
    for (;;) {
      // Both positions start at 0, so the very first call reads a batch.
      if (offset_ >= filled_ && !refill(error)) return false;
      const auto* dirent = reinterpret_cast<const LinuxDirent64*>(buffer_ + offset_);
      // Records differ in length, so each gives the distance to the next. Moving on before
      // describing means a vanished entry is passed over, not met again.
      offset_ += dirent->d_reclen;
      if (describe(dirent->d_name, entry)) return true;
    }
  }

 private:
  bool refill(std::uint32_t& error) {
    const long count = posix::read_dirents(fd_, buffer_, sizeof buffer_);
    if (count < 0) {
      error = error_code::from_errno(errno);
      return false;
    }
    // Zero bytes is the end of the folder, reported as a code of its own because errno is not set
    // for it.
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
    // Answered without examining them: at the top of a mount, ".." lies on another mount and would
    // not match identity_.
    if (posix::is_dot_name(name)) {
      entry.attributes = kAttrDirectory;
      entry.size = 0;
      return true;
    }
    posix::EntryAttributes described;
    const bool listed = posix::describe_entry(fd_, identity_, name, described);
    entry.attributes = described.attributes;
    entry.size = described.size;
    return listed;
  }

  int fd_;
  FolderIdentity identity_;
  // Records are read in place through a cast pointer, hence the alignment.
  alignas(LinuxDirent64) char buffer_[32 * 1024];
  std::size_t offset_ = 0;
  std::size_t filled_ = 0;
};

class PosixDirSearchApi final : public DirSearchApi {
 public:
  SearchStart first(const std::string& pattern, FoundEntry& entry) override {
    const int fd = posix::open_directory(pattern);
    if (fd < 0) return {nullptr, error_code::from_errno(errno)};
    FolderIdentity identity;
    if (!posix::folder_identity(fd, identity)) {
      // Saved because close may overwrite errno.
      const int saved = errno;
      ::close(fd);
      return {nullptr, error_code::from_errno(saved)};
    }
    // From here the search owns the descriptor, so the failing return below closes it as well.
    auto search = std::make_unique<PosixDirSearch>(fd, identity);
    std::uint32_t error = 0;
    // Fetches the first entry through the same path as later ones, so an entry that vanished is
    // skipped here too.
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
