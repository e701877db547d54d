/*
 * Writes a text to standard output or standard error, going on after partial writes and
 * interruptions until all of it is out or an error is sorted into an OutputStatus.
 */
#include "platform/process/console_output.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

OutputStatus write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // This is reached only while SIGPIPE is ignored, blocked or handled; its default action ends
      // the process.
      if (errno == EPIPE) return {OutputStatus::Kind::reader_gone, {}};
      return {OutputStatus::Kind::failed, std::generic_category().message(errno)};
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

OutputStatus write_standard_output(std::string_view text) { return write_all(STDOUT_FILENO, text); }
OutputStatus write_standard_error(std::string_view text) { return write_all(STDERR_FILENO, text); }

}  // namespace platform
