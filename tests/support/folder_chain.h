/*
 * The constructor goes down one level at a time, and the destructor goes to the bottom again and
 * removes folders on the way up. Both name just the next step from an open descriptor, so the full
 * path may grow past the system's path length limit, and at most two folders are open at once.
 */
#pragma once
// A chain of nested folders, each holding a one-byte file, made and removed
// through relative steps so that any depth costs the same per level.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

// Where a large tree is made and removed fastest: memory, where the system has it.
inline std::filesystem::path fast_temp_base() {
  const std::filesystem::path memory = "/dev/shm";
  return std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
}

class FolderChain {
 public:
  static constexpr const char* kFile = "f";

  FolderChain(const std::filesystem::path& base, std::size_t levels, std::string name = "d")
      : base_(base), levels_(levels), name_(std::move(name)) {
    int fd = open_checked(AT_FDCWD, base_.c_str());
    for (std::size_t level = 0; level < levels_; ++level) {
      // Fails if the name already exists, so chains under the same base need different names.
      if (::mkdirat(fd, name_.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
      const int next = open_checked(fd, name_.c_str());
      ::close(fd);
      // The child is opened before its parent is closed, because its name is resolved from the
      // parent.
      fd = next;
      const int file = ::openat(fd, kFile, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (file < 0 || ::write(file, "x", 1) != 1) throw std::runtime_error("file not written");
      ::close(file);
    }
    ::close(fd);
  }
  ~FolderChain() {
    int fd = open_dir(AT_FDCWD, base_.c_str());
    // A level that cannot be opened leaves fd negative, which ends this loop and skips the
    // removal.
    for (std::size_t level = 0; level < levels_ && fd >= 0; ++level) {
      const int next = open_dir(fd, name_.c_str());
      ::close(fd);
      fd = next;
    }
    // The file goes first, as only an empty folder can be removed. With two levels, the inner "d"
    // is removed from the outer one, then the outer from the base, which itself stays.
    for (std::size_t level = 0; level < levels_ && fd >= 0; ++level) {
      ::unlinkat(fd, kFile, 0);
      const int parent = open_dir(fd, "..");
      ::close(fd);
      if (parent >= 0) ::unlinkat(parent, name_.c_str(), AT_REMOVEDIR);
      fd = parent;
    }
    if (fd >= 0) ::close(fd);
  }
  // A copy would try to remove the same folders a second time.
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

 private:
  static int open_dir(int dirfd, const char* name) { return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
  static int open_checked(int dirfd, const char* name) {
    const int fd = open_dir(dirfd, name);
    if (fd < 0) throw std::runtime_error(std::string("cannot open ") + name);
    return fd;
  }

  std::filesystem::path base_;
  std::size_t levels_;
  std::string name_;
};

}  // namespace test_support
