// Preloaded into a program under test (LD_PRELOAD), it stands between the
// program and the system where folders are opened:
//   VT_REFUSE_OPENAT2=N        openat2, made through syscall(), fails with errno N,
//                              as in a sandbox that does not know the call;
//   VT_FAIL_OPEN_NAME=S and
//   VT_FAIL_OPEN_ERRNO=N       an open whose path ends in the name S fails with errno N.
// It counts the openat2 calls it refused and the longest path opened relative
// to an open folder; a test in the same process reads them through the
// functions below, and at exit they are written to the file VT_SHIM_REPORT
// names, as "refused_openat2=N longest_relative_open=M".
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> refused_openat2{0};
std::atomic<long> longest_relative_open{0};

int errno_setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::atoi(value);
}

bool ends_in_name(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, name) == 0;
}

// Counts an open of `path` below `dirfd`; the error it is to fail with, or 0.
int seen_open(int dirfd, const char* path) {
  if (dirfd != AT_FDCWD) {
    const long length = static_cast<long>(std::strlen(path));
    long longest = longest_relative_open.load();
    while (length > longest && !longest_relative_open.compare_exchange_weak(longest, length)) {
    }
  }
  const char* failing = std::getenv("VT_FAIL_OPEN_NAME");
  return failing != nullptr && ends_in_name(path, failing) ? errno_setting("VT_FAIL_OPEN_ERRNO") : 0;
}

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int forward_openat(const char* name, int dirfd, const char* path, int flags, va_list arguments) {
  using Openat = int (*)(int, const char*, int, ...);
  static const Openat real = next_definition<Openat>(name);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
  if (const int error = seen_open(dirfd, path)) {
    errno = error;
    return -1;
  }
  return real(dirfd, path, flags, mode);
}

struct Report {
  ~Report() {
    const char* file = std::getenv("VT_SHIM_REPORT");
    if (file == nullptr) return;
    if (FILE* out = std::fopen(file, "w")) {
      std::fprintf(out, "refused_openat2=%ld longest_relative_open=%ld\n", refused_openat2.load(),
                   longest_relative_open.load());
      std::fclose(out);
    }
  }
} report;

}  // namespace

extern "C" {

long vt_shim_refused_openat2() { return refused_openat2.load(); }
long vt_shim_longest_relative_open() { return longest_relative_open.load(); }

long syscall(long number, ...) {
  using Syscall = long (*)(long, ...);
  static const Syscall real = next_definition<Syscall>("syscall");
  va_list arguments;
  va_start(arguments, number);
  long argument[6];
  for (long& value : argument) value = va_arg(arguments, long);
  va_end(arguments);
  if (number == SYS_openat2) {
    if (const int refusal = errno_setting("VT_REFUSE_OPENAT2")) {
      ++refused_openat2;
      errno = refusal;
      return -1;
    }
    if (const int error = seen_open(static_cast<int>(argument[0]), reinterpret_cast<const char*>(argument[1]))) {
      errno = error;
      return -1;
    }
  }
  return real(number, argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = forward_openat("openat", dirfd, path, flags, arguments);
  va_end(arguments);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = forward_openat("openat64", dirfd, path, flags, arguments);
  va_end(arguments);
  return fd;
}

}  // extern "C"
