/*
 * Finds the running program's file by reading the /proc/self/exe link.
 */
#include "platform/process/executable_path.h"

#include <unistd.h>

#include <string>

namespace platform {

std::optional<std::filesystem::path> executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    // readlink cuts off silently, so a full buffer counts as too small: 256 bytes in 256 lead to a
    // retry with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
