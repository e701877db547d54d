#include "platform/listing/posix/open_dir.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace platform::posix {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// End of the longest run of whole components from `begin` that fits the limit.
std::size_t chunk_end(std::string_view path, std::size_t begin) {
  constexpr std::size_t kLimit = PATH_MAX - 1;
  if (path.size() - begin <= kLimit) return path.size();
  const std::size_t slash = path.rfind('/', begin + kLimit);
  return slash == std::string_view::npos || slash <= begin ? std::string_view::npos : slash;
}

// End of the one component from `begin`.
std::size_t name_end(std::string_view path, std::size_t begin) {
  const std::size_t end = std::min(path.find('/', begin), path.size());
  return end - begin > NAME_MAX ? std::string_view::npos : end;
}

// `path`, shorter than the limit, as a terminated string without allocating.
struct Terminated {
  explicit Terminated(std::string_view path) {
    path.copy(text, path.size());
    text[path.size()] = '\0';
  }
  char text[PATH_MAX];
};

int open_at(int dirfd, std::string_view path) { return ::openat(dirfd, Terminated(path).text, kDirFlags); }

// Opens `path` below `dirfd` in one step, never through a link.
int open_at_without_links(int dirfd, std::string_view path) {
  open_how how{};
  how.flags = kDirFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, dirfd, Terminated(path).text, &how, sizeof how));
}

// Opens the single name `name` below `dirfd`, never through a link.
int open_name_without_link(int dirfd, std::string_view name) {
  return ::openat(dirfd, Terminated(name).text, kDirFlags | O_NOFOLLOW);
}

void close_keeping_errno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

// Whether an openat2 that gave `fd` failed for want of the call itself:
// missing, or refused (sandboxes answer calls they do not know with EPERM;
// a folder's open never fails with it).
bool openat2_unavailable(int fd) { return fd < 0 && (errno == ENOSYS || errno == EPERM); }

// The open folder `fd` when `accepted` takes its identity; otherwise it is
// closed and -1 returned, with errno `refusal` (or the identity's error).
template <typename Accepted>
int kept_when(int fd, Accepted accepted, int refusal) {
  if (fd < 0) return fd;
  FolderIdentity found;
  if (!folder_identity(fd, found)) {
    close_keeping_errno(fd);
    return -1;
  }
  if (!accepted(found)) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

// Opens `path` below `dirfd` in steps of whole components, each step ending
// where `step_end` says and opened by `open_step`. `dirfd` is closed when
// `owned`; a path without names gives a new descriptor of `dirfd`.
template <typename StepEnd, typename OpenStep>
int open_in_steps(int dirfd, bool owned, std::string_view path, StepEnd step_end, OpenStep open_step) {
  std::size_t begin = 0;
  while (dirfd >= 0) {
    while (begin < path.size() && path[begin] == '/') ++begin;
    if (begin >= path.size()) return owned ? dirfd : ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    const std::size_t end = step_end(path, begin);
    if (end == std::string_view::npos) {
      if (owned) ::close(dirfd);
      errno = ENAMETOOLONG;
      return -1;
    }
    const int next = open_step(dirfd, path.substr(begin, end - begin));
    if (owned) close_keeping_errno(dirfd);
    dirfd = next;
    owned = true;
    begin = end;
  }
  return -1;
}

}  // namespace

int open_directory(std::string_view path) {
  if (path.size() < PATH_MAX) return open_at(AT_FDCWD, path);
  const int start = ::open(path.starts_with('/') ? "/" : ".", kDirFlags);
  return open_in_steps(start, true, path, chunk_end, open_at);
}

int open_directory_below(int base, std::string_view relative) {
  const int fd = open_in_steps(base, false, relative, chunk_end, open_at_without_links);
  if (!openat2_unavailable(fd)) return fd;
  // Without openat2: one name at a time.
  return open_in_steps(base, false, relative, name_end, open_name_without_link);
}

int open_subfolder_on_mount(int parent, std::string_view name, const FolderIdentity& mounted) {
  if (name.size() > NAME_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  open_how how{};
  how.flags = kDirFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
  const Terminated terminated(name);
  const int fd = static_cast<int>(::syscall(SYS_openat2, parent, terminated.text, &how, sizeof how));
  if (!openat2_unavailable(fd)) return fd;
  // Without openat2 the mount is told by the open folder's identity.
  return kept_when(
      ::openat(parent, terminated.text, kDirFlags | O_NOFOLLOW),
      [&](const FolderIdentity& found) { return found.same_mount(mounted); }, EXDEV);
}

int open_ancestor_directory(int descendant, std::size_t levels, const FolderIdentity& expected) {
  std::string up;
  up.reserve(3 * levels);
  for (std::size_t level = 0; level < levels; ++level) up += "../";
  up.pop_back();
  // ".." is never a link: plain opens, in as few steps as the path limit allows.
  return kept_when(
      open_in_steps(descendant, false, up, chunk_end, open_at),
      [&](const FolderIdentity& found) { return found.same_folder(expected); }, ESTALE);
}

bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace platform::posix
