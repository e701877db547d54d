/*
 * Starts the running program again and replaces a program file on disk. relaunch_self joins the
 * path and arguments read from /proc and passes them to relaunch_program, which starts a detached
 * process; the current process goes on until its caller ends it. replace_program fills a temporary
 * file beside the target and renames it over the target, so that whoever opens the path gets
 * either the old content or the complete new one.
 */
#include "platform/process/relaunch.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/process/process.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The system marks the link to a program file that was replaced or removed.
constexpr std::string_view kDeletedMark = " (deleted)";

}  // namespace

std::optional<fs::path> own_program_file() {
  std::optional<fs::path> path = executable_path();
  if (!path) return std::nullopt;
  std::error_code error;
  // Checked before the mark, so an existing file whose real name ends in " (deleted)" keeps its
  // name.
  if (fs::exists(*path, error)) return path;
  const std::string& text = path->native();
  if (!text.ends_with(kDeletedMark)) return path;
  // After a replacement, "/opt/app (deleted)" becomes "/opt/app", the path where the new file now
  // lies.
  return fs::path(text.substr(0, text.size() - kDeletedMark.size()));
}

std::optional<std::vector<std::string>> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> arguments;
  // Each argument ends with a zero byte, and empty ones are kept: "app\0-v\0\0" gives "app", "-v"
  // and "".
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The first entry is the program's own name, which spawn_detached puts in front again.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::optional<std::string> relaunch_program(const fs::path& program, const std::vector<std::string>& arguments) {
  if (!program.is_absolute()) return "not an absolute program path: " + program.string();
  return spawn_detached(program.string(), arguments);
}

std::optional<std::string> relaunch_self() {
  const std::optional<fs::path> program = own_program_file();
  if (!program) return std::string("cannot find the running program's file");
  const std::optional<std::vector<std::string>> arguments = own_arguments();
  if (!arguments) return std::string("cannot read the running program's arguments");
  return relaunch_program(*program, *arguments);
}

namespace {

// Takes the reason from errno, so it must be called straight after the step that failed.
std::string failed(const char* step, const std::string& path) {
  return std::string(step) + " " + path + ": " + ::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Fills the open file `fd` and gives it `mode`; the empty text on success.
std::string fill(int fd, const std::string& path, std::string_view bytes, mode_t mode) {
  if (!write_all(fd, bytes)) return failed("cannot write", path);
  if (::fchmod(fd, mode) != 0) return failed("cannot set permissions of", path);
  // Content and mode are flushed before the caller renames the file; otherwise a crash could leave
  // the target's name on incomplete data.
  if (::fsync(fd) != 0) return failed("cannot flush", path);
  return {};
}

// The folder entry of the rename reaches the disk; a failure here changes nothing already done.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string replace_program(const std::filesystem::path& target, std::string_view bytes) {
  struct stat installed {};
  if (::stat(target.c_str(), &installed) != 0) return failed("cannot find", target.string());
  if (!S_ISREG(installed.st_mode)) return target.string() + " is not a regular file";
  // Keeps the installed file's permission bits and makes sure that the owner can execute it: 0644
  // becomes 0744.
  const mode_t mode = (installed.st_mode & 07777) | S_IXUSR;

  // The file is created in the target's folder because rename cannot cross file systems. mkstemp
  // writes the final name over the X's, so `temp` then holds the real path.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed("cannot create a file beside", target.string());
  std::string error = fill(fd, temp, bytes, mode);
  // The descriptor is closed even after an error, but an earlier error text is kept.
  if (::close(fd) != 0 && error.empty()) error = failed("cannot close", temp);
  if (error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) error = failed("cannot replace", target.string());
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  sync_folder(target.parent_path().string());
  return {};
}

}  // namespace platform
