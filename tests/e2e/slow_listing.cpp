// Preloaded into the desktop program by the end-to-end tests: each folder
// opened below $VT_SLOW_LISTING_ROOT takes $VT_SLOW_LISTING_MS longer, so
// that a scan of a small tree outlasts the start of the main page.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

std::string_view setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool below_slow_root(int fd) {
  const std::string_view root = setting("VT_SLOW_LISTING_ROOT");
  if (root.empty()) return false;
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  return length > 0 && std::string_view(target.data(), static_cast<std::size_t>(length)).starts_with(root);
}

void slow_down() {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(setting("VT_SLOW_LISTING_MS").data())));
}

}  // namespace

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
  static const auto real = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  const int fd = real(dirfd, path, flags, mode);
  if (fd >= 0 && (flags & O_DIRECTORY) != 0 && below_slow_root(fd)) slow_down();
  return fd;
}
