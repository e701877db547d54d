#include "platform/spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/posix/run_program.h"

extern char** environ;

namespace platform {
namespace {

std::string errno_text(int error) { return std::string(::strerror(error)) + " (os error " + std::to_string(error) + ")"; }

// The program file: `program` itself when it names a folder, else the first
// executable of that name on the search path.
std::optional<std::string> find_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* search_path = std::getenv("PATH");
  std::string_view folders = search_path != nullptr ? search_path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(colon + 1);
  }
}

// Everything the child needs, prepared before fork: after it only
// async-signal-safe calls are made.
struct ExecPlan {
  std::string file;
  std::vector<std::string> strings;
  std::vector<char*> argv;
};

ExecPlan plan_of(std::string file, const std::string& program, const std::vector<std::string>& arguments) {
  ExecPlan plan{std::move(file), {program}, {}};
  plan.strings.insert(plan.strings.end(), arguments.begin(), arguments.end());
  for (std::string& text : plan.strings) plan.argv.push_back(text.data());
  plan.argv.push_back(nullptr);
  return plan;
}

// In the child: standard streams to /dev/null, then exec; on failure the
// errno goes into `report` and the child ends.
[[noreturn]] void exec_in_child(const ExecPlan& plan, int null_fd, int report) {
  ::dup2(null_fd, 0);
  ::dup2(null_fd, 1);
  ::dup2(null_fd, 2);
  ::execve(plan.file.c_str(), plan.argv.data(), environ);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

struct Pipe {
  int read = -1;
  int write = -1;
};

// The errno that the child reported, or 0 once the pipe closes without one (exec succeeded).
int read_report(int fd) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

pid_t wait_for(pid_t pid, int& status) {
  pid_t result;
  do {
    result = ::waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Forks a child that runs `plan`; with `detach` an intermediate child starts
// it and ends at once, so nothing is left to reap. The pid of the child that
// the caller must wait for, or the error text.
struct Forked {
  pid_t pid = -1;
  std::optional<std::string> error;
};

Forked fork_exec(const ExecPlan& plan, bool detach) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, errno_text(errno)};
  const Pipe report{fds[0], fds[1]};
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    const int error = errno;
    ::close(report.read);
    ::close(report.write);
    return {-1, errno_text(error)};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!detach) exec_in_child(plan, null_fd, report.write);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) exec_in_child(plan, null_fd, report.write);
    if (grandchild < 0) {
      const int error = errno;
      [[maybe_unused]] const ssize_t written = ::write(report.write, &error, sizeof error);
    }
    ::_exit(0);
  }
  const int fork_error = errno;
  ::close(report.write);
  ::close(null_fd);
  if (pid < 0) {
    ::close(report.read);
    return {-1, errno_text(fork_error)};
  }
  const int exec_error = read_report(report.read);
  ::close(report.read);
  if (exec_error != 0) {
    int status = 0;
    wait_for(pid, status);
    return {-1, errno_text(exec_error)};
  }
  return {pid, std::nullopt};
}

}  // namespace

std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<std::string> file = find_program(program);
  if (!file) return errno_text(ENOENT);
  const Forked forked = fork_exec(plan_of(*file, program, arguments), true);
  if (forked.error) return forked.error;
  int status = 0;
  wait_for(forked.pid, status);
  return std::nullopt;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<std::string> file = find_program(program);
  if (!file) return {std::nullopt, errno_text(ENOENT)};
  const Forked forked = fork_exec(plan_of(*file, program, arguments), false);
  if (forked.error) return {std::nullopt, forked.error};
  int status = 0;
  if (wait_for(forked.pid, status) < 0) return {std::nullopt, errno_text(errno)};
  if (!WIFEXITED(status)) return {std::nullopt, std::nullopt};
  return {WEXITSTATUS(status), std::nullopt};
}

}  // namespace platform
