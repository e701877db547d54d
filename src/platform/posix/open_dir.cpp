#include "platform/posix/open_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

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

// Opens `path`, shorter than the limit, relative to `dirfd` without
// allocating its terminated copy.
int open_at(int dirfd, std::string_view path) {
  char terminated[PATH_MAX];
  path.copy(terminated, path.size());
  terminated[path.size()] = '\0';
  return ::openat(dirfd, terminated, kDirFlags);
}

}  // namespace

int open_directory(std::string_view path) {
  if (path.size() < PATH_MAX) return open_at(AT_FDCWD, path);
  int dirfd = ::open(path.starts_with('/') ? "/" : ".", kDirFlags);
  std::size_t begin = 0;
  while (dirfd >= 0) {
    while (begin < path.size() && path[begin] == '/') ++begin;
    if (begin >= path.size()) return dirfd;
    const std::size_t end = chunk_end(path, begin);
    if (end == std::string_view::npos) {
      ::close(dirfd);
      errno = ENAMETOOLONG;
      return -1;
    }
    const int next = open_at(dirfd, path.substr(begin, end - begin));
    const int saved = errno;
    ::close(dirfd);
    errno = saved;
    dirfd = next;
    begin = end;
  }
  return -1;
}

}  // namespace platform::posix
