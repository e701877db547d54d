#include "platform/process/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string_view>

#include "platform/process/posix/run_program.h"

extern char** environ;

namespace platform {
namespace {

std::string errno_text(int error) {
  return std::string(::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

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

// What a child reported: an errno, kFirstStarted, or none once the pipe
// closes without a report (exec succeeded).
constexpr int kFirstStarted = -1;

std::optional<int> read_report(int fd) {
  int report = 0;
  ssize_t got;
  do {
    got = ::read(fd, &report, sizeof report);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof report)) return std::nullopt;
  return report;
}

pid_t wait_for(pid_t pid, int& status) {
  pid_t result;
  do {
    result = ::waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

// In the child: the first program in a process of its own; once it is
// started, kFirstStarted goes into `report`, which is then closed. When it
// cannot be started or ends with a code other than 0, `fallback` replaces
// this process (reporting its own exec error only while `report` is open).
[[noreturn]] void run_with_fallback(const ExecPlan& first, const ExecPlan& fallback, int null_fd, int report) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &default_action, nullptr);  // so that waitpid sees the first program end
  int inner[2];
  if (::pipe2(inner, O_CLOEXEC) != 0) exec_in_child(fallback, null_fd, report);
  const pid_t child = ::fork();
  if (child == 0) exec_in_child(first, null_fd, inner[1]);
  ::close(inner[1]);
  const std::optional<int> first_error = child < 0 ? std::optional<int>(errno) : read_report(inner[0]);
  ::close(inner[0]);
  if (first_error) {
    if (child > 0) ::waitpid(child, nullptr, 0);
    exec_in_child(fallback, null_fd, report);
  }
  [[maybe_unused]] const ssize_t written = ::write(report, &kFirstStarted, sizeof kFirstStarted);
  ::close(report);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ::_exit(0);
  exec_in_child(fallback, null_fd, -1);
}

// Forks a child that runs `run` (which must only exec or end); with
// `detach` an intermediate child starts it and ends at once, so nothing is
// left to reap. The pid of the child that the caller must wait for and what
// the child reported before the pipe closed, or the error text.
struct Forked {
  pid_t pid = -1;
  std::optional<int> report;
  std::optional<std::string> error;
};

using ChildRun = std::function<void(int null_fd, int report)>;

Forked fork_exec(const ChildRun& run, bool detach) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, std::nullopt, errno_text(errno)};
  const Pipe report{fds[0], fds[1]};
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    const int error = errno;
    ::close(report.read);
    ::close(report.write);
    return {-1, std::nullopt, errno_text(error)};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!detach) run(null_fd, report.write);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) run(null_fd, report.write);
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
    return {-1, std::nullopt, errno_text(fork_error)};
  }
  const std::optional<int> reported = read_report(report.read);
  ::close(report.read);
  if (reported && *reported > 0) {
    int status = 0;
    wait_for(pid, status);
    return {-1, reported, errno_text(*reported)};
  }
  return {pid, reported, std::nullopt};
}

// Starts `plan` detached; the error text when it cannot be started.
Forked spawn_plan(const ExecPlan& plan) {
  return fork_exec([&plan](int null_fd, int report) { exec_in_child(plan, null_fd, report); }, true);
}

// Reaps the intermediate child of a detached start.
void reap(const Forked& forked) {
  int status = 0;
  wait_for(forked.pid, status);
}

}  // namespace

std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<std::string> file = find_program(program);
  if (!file) return errno_text(ENOENT);
  const Forked forked = spawn_plan(plan_of(*file, program, arguments));
  if (forked.error) return forked.error;
  reap(forked);
  return std::nullopt;
}

Launch spawn_with_fallback(const ProgramCall& first, const ProgramCall& fallback) {
  const std::optional<std::string> first_file = find_program(first.program);
  const std::optional<std::string> fallback_file = find_program(fallback.program);
  if (!first_file) return {fallback.program, spawn_detached(fallback.program, fallback.arguments)};
  if (!fallback_file) return {first.program, spawn_detached(first.program, first.arguments)};
  const ExecPlan first_plan = plan_of(*first_file, first.program, first.arguments);
  const ExecPlan fallback_plan = plan_of(*fallback_file, fallback.program, fallback.arguments);
  const Forked forked =
      fork_exec([&](int null_fd, int report) { run_with_fallback(first_plan, fallback_plan, null_fd, report); }, true);
  if (forked.error) return {fallback.program, forked.error};
  reap(forked);
  return {forked.report == kFirstStarted ? first.program : fallback.program, std::nullopt};
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<std::string> file = find_program(program);
  if (!file) return {std::nullopt, errno_text(ENOENT)};
  const ExecPlan plan = plan_of(*file, program, arguments);
  const Forked forked = fork_exec([&plan](int null_fd, int report) { exec_in_child(plan, null_fd, report); }, false);
  if (forked.error) return {std::nullopt, forked.error};
  int status = 0;
  if (wait_for(forked.pid, status) < 0) return {std::nullopt, errno_text(errno)};
  if (!WIFEXITED(status)) return {std::nullopt, std::nullopt};
  return {WEXITSTATUS(status), std::nullopt};
}

}  // namespace platform
