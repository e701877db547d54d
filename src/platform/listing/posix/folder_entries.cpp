#include "platform/listing/folder_entries.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/listing/dir_search.h"
#include "platform/listing/posix/listed_entry.h"
#include "platform/listing/posix/open_dir.h"

namespace platform {
namespace {

// Room for a few thousand records per system call.
constexpr std::size_t kListingBuffer = 64 * 1024;
// Folders of a walk kept open below its root, unless descriptors run short.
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

// How a listing tells the folders it holds.
enum class Subfolders {
  examined,  // each examined, one on another mounted file system a reparse point
  as_typed,  // a record typed as a folder taken as one, its mount told as it is entered
};

// Hands out the entries of one buffer of records; false when one was left out unexamined.
bool visit_records(int fd, const posix::FolderIdentity& identity, const char* records, std::size_t size,
                   Subfolders subfolders, const FolderEntryVisitor& visit) {
  bool whole = true;
  for (std::size_t offset = 0; offset < size;) {
    const auto* record = reinterpret_cast<const posix::LinuxDirent64*>(records + offset);
    offset += record->d_reclen;
    if (posix::is_dot_name(record->d_name)) continue;
    posix::EntryAttributes described;
    const posix::Described outcome =
        subfolders == Subfolders::as_typed && record->d_type == DT_DIR
            ? posix::describe_typed_folder(described)
            : posix::describe_entry(fd, identity, record->d_name, record->d_type, described);
    if (outcome != posix::Described::listed) {
      whole = whole && outcome == posix::Described::vanished;
      continue;
    }
    // Folder reparse points here are links to folders and mount points, both
    // name surrogates.
    const std::uint32_t tag = (described.attributes & kAttrReparsePoint) != 0 ? kReparseTagSymlink : 0;
    visit(std::string_view(record->d_name),
          EntryInfo{described.attributes, described.size, tag, described.hard_link, record->d_ino});
  }
  return whole;
}

// Lists the folder open as `fd`, whose identity is `identity`; `fd` stays open.
FolderRead read_identified_folder(int fd, const posix::FolderIdentity& identity, Subfolders subfolders,
                                  const FolderEntryVisitor& visit) {
  alignas(posix::LinuxDirent64) char records[kListingBuffer];
  long filled = posix::read_dirents(fd, records, sizeof records);
  if (filled < 0) return FolderRead::refused;
  bool whole = true;
  while (filled > 0) {
    whole = visit_records(fd, identity, records, static_cast<std::size_t>(filled), subfolders, visit) && whole;
    filled = posix::read_dirents(fd, records, sizeof records);
  }
  return whole && filled == 0 ? FolderRead::complete : FolderRead::incomplete;
}

// Lists the folder open as `fd`, which stays open.
FolderRead read_open_folder(int fd, const FolderEntryVisitor& visit) {
  posix::FolderIdentity identity;
  if (fd < 0 || !posix::folder_identity(fd, identity)) return FolderRead::refused;
  return read_identified_folder(fd, identity, Subfolders::examined, visit);
}

class PosixFolderWalk final : public FolderWalk {
 public:
  PosixFolderWalk() = default;
  PosixFolderWalk(const PosixFolderWalk&) = delete;
  PosixFolderWalk& operator=(const PosixFolderWalk&) = delete;
  ~PosixFolderWalk() override {
    for (const Level& level : levels_) {
      if (level.fd >= 0) ::close(level.fd);
    }
    drop_climb_start();
  }

  FolderRead enter_root(std::string_view dir, FolderEntryVisitor visit) override {
    int fd = with_room([&] { return posix::open_directory(dir); });
    posix::FolderIdentity identity;
    read_identity(fd, identity);
    return push(fd, identity, visit);
  }

  FolderRead enter(std::string_view name, const EntryInfo& listed, FolderEntryVisitor visit) override {
    const int parent = open_parent();
    const posix::FolderIdentity& root = levels_.front().identity;
    int fd = parent < 0 ? -1 : with_room([&] { return posix::open_subfolder_on_mount(parent, name, root); });
    if (fd < 0 && parent >= 0 && errno == EXDEV) return FolderRead::elsewhere;
    if (!path_.empty()) path_ += '/';
    path_ += name;
    // On the root's file system, as the walk enters no folder on another,
    // and with the number its parent's listing gave: a system call spared
    // per folder. Where the listing gave none, read from the folder.
    posix::FolderIdentity identity = root;
    identity.inode = listed.file_id;
    if (listed.file_id == 0) read_identity(fd, identity);
    return push(fd, identity, visit);
  }

  void leave() override {
    const Level left = levels_.back();
    levels_.pop_back();
    if (!levels_.empty()) path_.resize(levels_.back().path_end);
    if (left.fd >= 0) {
      // Kept to climb back from, should a parent closed to keep the bound be needed again.
      drop_climb_start();
      climb_start_ = left.fd;
      climb_levels_ = 1;
    } else if (climb_start_ >= 0) {
      ++climb_levels_;
    }
  }

 private:
  struct Level {
    int fd;                // -1 once closed to keep the bound, or when refused
    std::size_t path_end;  // length of the folder's path below the root, kept while a child is entered
    posix::FolderIdentity identity;
  };

  // Reads the identity of open folder `fd`; a folder without one is closed and refused.
  static void read_identity(int& fd, posix::FolderIdentity& identity) {
    if (fd >= 0 && !posix::folder_identity(fd, identity)) {
      ::close(fd);
      fd = -1;
    }
  }

  FolderRead push(int fd, const posix::FolderIdentity& identity, const FolderEntryVisitor& visit) {
    // What was left below the folder entered last is no way up from the new one.
    drop_climb_start();
    levels_.push_back({fd, path_.size(), identity});
    if (fd < 0) return FolderRead::refused;
    keep_window();
    return read_identified_folder(fd, identity, Subfolders::as_typed, visit);
  }

  // Closes the folders outside the window of open levels below the one
  // entered last; the root stays open. True when it closed one.
  bool keep_window() {
    if (levels_.size() <= window_ + 1) return false;
    bool closed = false;
    for (std::size_t index = levels_.size() - window_ - 1; index > 0 && levels_[index].fd >= 0; --index) {
      ::close(levels_[index].fd);
      levels_[index].fd = -1;
      closed = true;
    }
    return closed;
  }

  void drop_climb_start() {
    if (climb_start_ >= 0) ::close(climb_start_);
    climb_start_ = -1;
  }

  // Closes a descriptor of the walk's own to make room for another: the
  // folder to climb back from, else folders outside a narrower window.
  bool make_room() {
    if (climb_start_ >= 0) {
      drop_climb_start();
      return true;
    }
    while (window_ > 1) {
      window_ /= 2;
      if (keep_window()) return true;
    }
    return false;
  }

  // Runs `open` again while it fails for want of a descriptor and the walk
  // can close one of its own.
  template <typename Open>
  int with_room(Open open) {
    int fd = open();
    while (fd < 0 && posix::out_of_descriptors(errno) && make_room()) fd = open();
    return fd;
  }

  // The folder entered last; when it was closed to keep the window, opened
  // again by climbing from the folder left last below it, provided it is
  // still the same folder (a level is climbed at most once, so the cost does
  // not grow with depth), else below the root.
  int open_parent() {
    Level& parent = levels_.back();
    if (parent.fd >= 0) return parent.fd;
    if (climb_start_ >= 0) {
      const int from = std::exchange(climb_start_, -1);
      parent.fd = with_room([&] { return posix::open_ancestor_directory(from, climb_levels_, parent.identity); });
      ::close(from);
    }
    if (parent.fd < 0 && levels_.size() > 1 && levels_.front().fd >= 0) {
      parent.fd = with_room([&] { return posix::open_directory_below(levels_.front().fd, path_); });
    }
    return parent.fd;
  }

  std::vector<Level> levels_;
  std::string path_;                  // names below the root of the folder entered last, joined by "/"
  std::size_t window_ = kOpenLevels;  // open levels below the root at most
  int climb_start_ = -1;              // a folder left last, still open
  std::size_t climb_levels_ = 0;      // how far the folder entered last lies above it
};

}  // namespace

FolderRead read_folder_entries(std::string_view dir, FolderEntryVisitor visit) {
  const OpenFolder folder(posix::open_directory(dir));
  return read_open_folder(folder.fd(), visit);
}

std::unique_ptr<FolderWalk> system_folder_walk() { return std::make_unique<PosixFolderWalk>(); }

}  // namespace platform
