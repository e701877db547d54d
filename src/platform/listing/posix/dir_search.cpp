#include "platform/listing/dir_search.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <limits>

#include "platform/listing/posix/listed_entry.h"
#include "platform/listing/posix/open_dir.h"
#include "platform/text/error_codes.h"

namespace platform {
namespace {

using posix::FolderIdentity;
using posix::LinuxDirent64;

constexpr std::size_t kRecordBuffer = 32 * 1024;

class PosixDirSearch final : public DirSearch {
 public:
  PosixDirSearch(int fd, FolderIdentity identity) : fd_(fd), identity_(identity) {}
  ~PosixDirSearch() override { ::close(fd_); }
  PosixDirSearch(const PosixDirSearch&) = delete;
  PosixDirSearch& operator=(const PosixDirSearch&) = delete;

  int fd() const { return fd_; }

  std::optional<FolderKey> key() const override {
    return FolderKey{static_cast<std::uint64_t>(identity_.dev), identity_.inode};
  }

  bool next(FoundEntry& entry, std::uint32_t& error) override {
    for (;;) {
      if (offset_ >= filled_ && !refill(error)) return false;
      const auto* dirent = reinterpret_cast<const LinuxDirent64*>(buffer_->bytes + offset_);
      offset_ += dirent->d_reclen;
      if (describe(*dirent, entry)) return true;
    }
  }

 private:
  struct Records {
    alignas(LinuxDirent64) char bytes[kRecordBuffer];
  };

  bool refill(std::uint32_t& error) {
    if (finished_) {
      error = end_error();
      return false;
    }
    // Allocated on the first read: a search kept only to open subfolders below it reads nothing.
    if (!buffer_) buffer_ = std::make_unique<Records>();
    const long count = posix::read_dirents(fd_, buffer_->bytes, kRecordBuffer);
    if (count < 0) {
      error = error_code::from_errno(errno);
      return false;
    }
    if (count == 0) {
      // A finished search may be kept open to open its subfolders: without its buffer.
      buffer_.reset();
      finished_ = true;
      error = end_error();
      return false;
    }
    filled_ = static_cast<std::size_t>(count);
    offset_ = 0;
    return true;
  }

  // The end of a listing that left out entries it could not measure is a failure.
  std::uint32_t end_error() const { return unmeasured_ != 0 ? unmeasured_ : error_code::kNoMoreFiles; }

  // Fills `entry`; false for an entry that is left out.
  bool describe(const LinuxDirent64& dirent, FoundEntry& entry) {
    entry.name.assign(dirent.d_name);
    if (posix::is_dot_name(dirent.d_name)) {
      entry.attributes = kAttrDirectory;
      entry.size = 0;
      entry.hard_link.reset();
      return true;
    }
    posix::EntryAttributes described;
    switch (posix::describe_entry(fd_, identity_, dirent.d_name, dirent.d_type, described)) {
      case posix::Described::vanished: return false;
      case posix::Described::unmeasured:
        if (unmeasured_ == 0) unmeasured_ = error_code::from_errno(errno);
        return false;
      case posix::Described::listed: break;
    }
    entry.attributes = described.attributes;
    entry.size = described.size;
    entry.hard_link = described.hard_link;
    return true;
  }

  int fd_;
  FolderIdentity identity_;
  std::unique_ptr<Records> buffer_;
  bool finished_ = false;
  std::size_t offset_ = 0;
  std::size_t filled_ = 0;
  std::uint32_t unmeasured_ = 0;  // code of the first entry left out unmeasured
};

// A search of the folder open as `fd` (taken over) that has read nothing.
std::unique_ptr<PosixDirSearch> identified_search(int fd, std::uint32_t& error) {
  FolderIdentity identity;
  if (fd < 0 || !posix::folder_identity(fd, identity)) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    error = error_code::from_errno(saved);
    return nullptr;
  }
  return std::make_unique<PosixDirSearch>(fd, identity);
}

// A search of the folder open as `fd` (taken over), with its first entry.
SearchStart start_search(int fd, FoundEntry& entry) {
  std::uint32_t error = 0;
  auto search = identified_search(fd, error);
  if (!search) return {nullptr, error};
  if (!search->next(entry, error)) {
    // An empty listing has no first entry: report it as the empty drive root does.
    return {nullptr, error == error_code::kNoMoreFiles ? error_code::kFileNotFound : error};
  }
  return {std::move(search), error_code::kSuccess};
}

class PosixDirSearchApi final : public DirSearchApi {
 public:
  SearchStart first(const std::string& pattern, FoundEntry& entry) override {
    return start_search(posix::open_directory(pattern), entry);
  }

  bool searches_below() const override { return true; }

  SearchStart first_below(DirSearch& base, std::string_view relative, FoundEntry& entry) override {
    auto* searched = dynamic_cast<PosixDirSearch*>(&base);
    if (searched == nullptr) return {nullptr, error_code::kNotSupported};
    return start_search(posix::open_directory_below(searched->fd(), relative), entry);
  }

  SearchStart parent_of(DirSearch& child, const FolderKey& expected) override {
    auto* searched = dynamic_cast<PosixDirSearch*>(&child);
    if (searched == nullptr) return {nullptr, error_code::kNotSupported};
    FolderIdentity identity;
    identity.dev = static_cast<dev_t>(expected.device);
    identity.inode = expected.inode;
    std::uint32_t error = 0;
    auto parent = identified_search(posix::open_ancestor_directory(searched->fd(), 1, identity), error);
    return {std::move(parent), error};
  }
};

}  // namespace

DirSearchApi& system_dir_search() {
  static PosixDirSearchApi api;
  return api;
}

std::size_t open_search_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
