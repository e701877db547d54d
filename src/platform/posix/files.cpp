/*
 * Removes a file, or appends bytes to one, through direct POSIX calls that report failure as
 * false.
 */
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool remove_file(const char* path) { return ::unlink(path) == 0; }

bool append_to_file(const char* path, std::string_view bytes) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  // One write may take only part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  ::close(fd);
  return written;
}

}  // namespace platform
