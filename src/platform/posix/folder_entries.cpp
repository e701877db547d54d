/*
 * Lists a folder by reading raw directory records in blocks and passing name, attributes and size
 * of its entries to a visitor. read_folder_entries opens the folder and takes its identity once,
 * then alternates between refilling one buffer and letting visit_records walk through it.
 */
#include "platform/folder_entries.h"

#include <unistd.h>

#include <cstddef>

#include "platform/dir_search.h"
#include "platform/posix/listed_entry.h"
#include "platform/posix/open_dir.h"

namespace platform {
namespace {

// Room for a few thousand records per system call.
constexpr std::size_t kListingBuffer = 64 * 1024;

// Owns the descriptor, so that every return path closes it; a copy would close it a second time.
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

// Hands out the entries of one buffer of records.
void visit_records(int fd, const posix::FolderIdentity& identity, const char* records, std::size_t size,
                   const FolderEntryVisitor& visit) {
  for (std::size_t offset = 0; offset < size;) {
    const auto* record = reinterpret_cast<const posix::LinuxDirent64*>(records + offset);
    // Records differ in length. The offset moves on before the skips below, which would otherwise
    // meet the same record again without end.
    offset += record->d_reclen;
    if (posix::is_dot_name(record->d_name)) continue;
    posix::EntryAttributes described;
    if (!posix::describe_entry(fd, identity, record->d_name, described)) continue;
    // Folder reparse points here are links to folders and mount points, both
    // name surrogates.
    const std::uint32_t tag = (described.attributes & kAttrReparsePoint) != 0 ? kReparseTagSymlink : 0;
    // The name points into the record buffer, which the next read overwrites, so a visitor that
    // keeps it must copy it.
    visit(std::string_view(record->d_name), EntryInfo{described.attributes, described.size, tag});
  }
}

}  // namespace

bool read_folder_entries(std::string_view dir, FolderEntryVisitor visit) {
  const OpenFolder folder(posix::open_directory(dir));
  posix::FolderIdentity identity;
  if (folder.fd() < 0 || !posix::folder_identity(folder.fd(), identity)) return false;
  alignas(posix::LinuxDirent64) char records[kListingBuffer];
  long filled = posix::read_dirents(folder.fd(), records, sizeof records);
  if (filled < 0) return false;
  while (filled > 0) {
    visit_records(folder.fd(), identity, records, static_cast<std::size_t>(filled), visit);
    filled = posix::read_dirents(folder.fd(), records, sizeof records);
  }
  return true;
}

}  // namespace platform
