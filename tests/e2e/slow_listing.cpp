// Preloaded into the desktop program by the end-to-end tests. It acts on the
// listings of the folders of one tree, however a folder was opened: the first
// read of a folder's entries (getdents64, called directly or through
// syscall()) is where a listing starts.
//   VT_SLOW_LISTING_ROOT  the tree
//   VT_SLOW_LISTING_MS    each listing of a folder below the root takes this much longer
//   VT_SLOW_LISTING_HOLD  a file: while it exists, listings of folders below the root wait
//   VT_SLOW_LISTING_LOG   a file: each listing of the root or a folder below it adds a line
//                         "main PATH" (from the event-loop thread) or "other PATH", before it waits
// So a test holds a scan where it wants, sees what was listed (a second listing of the
// root is the page's), and lets the scan go on by removing the hold file.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Syscall = long (*)(long, ...);
using Getdents = ssize_t (*)(int, void*, size_t);

std::string_view setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

std::string folder_path(int fd) {
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  return length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string();
}

void write_log_line(const std::string& path) {
  const bool main_thread = ::gettid() == ::getpid();
  const std::string_view log = setting("VT_SLOW_LISTING_LOG");
  if (log.empty()) return;
  const int fd = ::open(std::string(log).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string line = (main_thread ? "main " : "other ") + path + "\n";
  // One write with O_APPEND: lines of concurrent listings never mix.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

bool exists(std::string_view path) {
  struct stat status {};
  return !path.empty() && ::stat(std::string(path).c_str(), &status) == 0;
}

void wait_while_held() {
  while (exists(setting("VT_SLOW_LISTING_HOLD"))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void slow_down() {
  const std::string_view milliseconds = setting("VT_SLOW_LISTING_MS");
  if (!milliseconds.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(milliseconds.data())));
}

// Called before each read of entries from `fd`.
void before_read(int fd) {
  const std::string_view root = setting("VT_SLOW_LISTING_ROOT");
  if (root.empty() || ::lseek(fd, 0, SEEK_CUR) != 0) return;
  const int saved = errno;
  const std::string path = folder_path(fd);
  const bool is_root = path == root;
  const bool below = path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
  if (is_root || below) write_log_line(path);
  if (below) {
    wait_while_held();
    slow_down();
  }
  errno = saved;
}

}  // namespace

extern "C" long syscall(long number, ...) {
  static const auto real = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
  va_list arguments;
  va_start(arguments, number);
  std::array<long, 6> args{};
  for (long& argument : args) argument = va_arg(arguments, long);
  va_end(arguments);
  if (number == SYS_getdents64) before_read(static_cast<int>(args[0]));
  return real(number, args[0], args[1], args[2], args[3], args[4], args[5]);
}

extern "C" ssize_t getdents64(int fd, void* buffer, size_t size) {
  static const auto real = reinterpret_cast<Getdents>(::dlsym(RTLD_NEXT, "getdents64"));
  before_read(fd);
  return real(fd, buffer, size);
}
