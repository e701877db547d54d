// A bare single-thread walker, the floor for zov-cli: depth first, one
// open + getdents (readdir) + fstatat per entry, links never followed,
// other file systems not entered. Prints its totals as one JSON line.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  std::uint64_t dirs = 0;
};

void walk(const std::string& path, Totals& totals) {
  totals.dirs += 1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  struct stat self;
  ::fstat(fd, &self);
  std::vector<std::string> subdirs;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st;
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && st.st_dev == self.st_dev) {
      subdirs.push_back(path + "/" + entry->d_name);
    } else if (!S_ISDIR(st.st_mode)) {
      totals.files += 1;
      totals.bytes += static_cast<std::uint64_t>(st.st_size);
    }
  }
  ::closedir(dir);
  for (const std::string& subdir : subdirs) walk(subdir, totals);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cli-floor PATH\n");
    return 2;
  }
  Totals totals;
  walk(argv[1], totals);
  std::printf("{\"files\": %llu, \"bytes\": %llu, \"dirs\": %llu}\n", static_cast<unsigned long long>(totals.files),
              static_cast<unsigned long long>(totals.bytes), static_cast<unsigned long long>(totals.dirs));
  return 0;
}
