/*
 * Wraps the POSIX file calls so that each function opens, uses and closes its own descriptor and
 * reports failure by its result alone.
 */
#include "platform/files/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

// unlink removes a symbolic link itself, not its target.
bool remove_file(const char* path) { return ::unlink(path) == 0; }

// Keep to open, write and close without allocating, or a signal handler can no longer call this.
bool append_to_file(const char* path, std::string_view bytes) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  // write may take only part of the bytes, so the rest is offered again until none remain.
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

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
  // Non-blocking, so that opening a pipe does not wait for its writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat status {};
  // Checked on the open descriptor, not the path, so the file tested is the file read.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) <= max_bytes) {
    bytes.emplace();
    // One byte beyond the limit tells a file that grew since.
    char buffer[1 << 14];
    for (;;) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      // The error test comes first, because a count of -1 cast to size_t would become huge.
      if (count < 0 || bytes->size() + static_cast<std::size_t>(count) > max_bytes) {
        bytes.reset();
        break;
      }
      if (count == 0) break;
      bytes->append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace platform
