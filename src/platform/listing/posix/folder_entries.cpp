#include "platform/listing/folder_entries.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/listing/dir_search.h"
#include "platform/listing/posix/listed_entry.h"
#include "platform/listing/posix/open_dir.h"

namespace platform {
namespace {

// Room for a few thousand records per system call.
constexpr std::size_t kListingBuffer = 64 * 1024;
// Folders of a walk kept open below its root.
constexpr std::size_t kOpenLevels = 64;

class OpenFolder {
 public:
  explicit OpenFolder(int fd) : fd_(fd) {}
  ~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Hands out the entries of one buffer of records; false when one was left out unexamined.
bool visit_records(int fd, const posix::FolderIdentity& identity, const char* records, std::size_t size,
                   const FolderEntryVisitor& visit) {
  bool whole = true;
  for (std::size_t offset = 0; offset < size;) {
    const auto* record = reinterpret_cast<const posix::LinuxDirent64*>(records + offset);
    offset += record->d_reclen;
    if (posix::is_dot_name(record->d_name)) continue;
    posix::EntryAttributes described;
    const posix::Described outcome = posix::describe_entry(fd, identity, record->d_name, record->d_type, described);
    if (outcome != posix::Described::listed) {
      whole = whole && outcome == posix::Described::vanished;
      continue;
    }
    // Folder reparse points here are links to folders and mount points, both
    // name surrogates.
    const std::uint32_t tag = (described.attributes & kAttrReparsePoint) != 0 ? kReparseTagSymlink : 0;
    visit(std::string_view(record->d_name), EntryInfo{described.attributes, described.size, tag, described.hard_link});
  }
  return whole;
}

// Lists the folder open as `fd`, which stays open.
FolderRead read_open_folder(int fd, const FolderEntryVisitor& visit) {
  posix::FolderIdentity identity;
  if (fd < 0 || !posix::folder_identity(fd, identity)) return FolderRead::refused;
  alignas(posix::LinuxDirent64) char records[kListingBuffer];
  long filled = posix::read_dirents(fd, records, sizeof records);
  if (filled < 0) return FolderRead::refused;
  bool whole = true;
  while (filled > 0) {
    whole = visit_records(fd, identity, records, static_cast<std::size_t>(filled), visit) && whole;
    filled = posix::read_dirents(fd, records, sizeof records);
  }
  return whole && filled == 0 ? FolderRead::complete : FolderRead::incomplete;
}

class PosixFolderWalk final : public FolderWalk {
 public:
  PosixFolderWalk() = default;
  PosixFolderWalk(const PosixFolderWalk&) = delete;
  PosixFolderWalk& operator=(const PosixFolderWalk&) = delete;
  ~PosixFolderWalk() override {
    while (!levels_.empty()) leave();
  }

  FolderRead enter_root(std::string_view dir, FolderEntryVisitor visit) override {
    return push(posix::open_directory(dir), visit);
  }

  FolderRead enter(std::string_view name, FolderEntryVisitor visit) override {
    const int parent = open_parent();
    if (!path_.empty()) path_ += '/';
    path_ += name;
    const int fd = parent < 0 ? -1 : posix::open_directory_below(parent, name);
    return push(fd, visit);
  }

  void leave() override {
    if (levels_.back().fd >= 0) ::close(levels_.back().fd);
    levels_.pop_back();
    if (!levels_.empty()) path_.resize(levels_.back().path_end);
  }

 private:
  struct Level {
    int fd;                // -1 once closed to keep the bound, or when refused
    std::size_t path_end;  // length of the folder's path below the root, kept while a child is entered
  };

  FolderRead push(int fd, const FolderEntryVisitor& visit) {
    levels_.push_back({fd, path_.size()});
    // The root stays open: folders closed to keep the bound reopen below it.
    if (levels_.size() > kOpenLevels + 1) close_level(levels_.size() - kOpenLevels - 1);
    return read_open_folder(fd, visit);
  }

  void close_level(std::size_t index) {
    Level& level = levels_[index];
    if (level.fd >= 0) ::close(level.fd);
    level.fd = -1;
  }

  // The folder entered last, opened again below the root when it was closed.
  int open_parent() {
    Level& parent = levels_.back();
    if (parent.fd < 0 && levels_.size() > 1 && levels_.front().fd >= 0) {
      parent.fd = posix::open_directory_below(levels_.front().fd, path_);
    }
    return parent.fd;
  }

  std::vector<Level> levels_;
  std::string path_;  // names below the root of the folder entered last, joined by "/"
};

}  // namespace

FolderRead read_folder_entries(std::string_view dir, FolderEntryVisitor visit) {
  const OpenFolder folder(posix::open_directory(dir));
  return read_open_folder(folder.fd(), visit);
}

std::unique_ptr<FolderWalk> system_folder_walk() { return std::make_unique<PosixFolderWalk>(); }

}  // namespace platform
