#include "vy_kit/logging/log_panic.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "platform/files/files.h"
#include "platform/process/process.h"
#include "vy_kit/logging/log_format.h"
#include "vy_kit/logging/logging.h"

namespace vy_kit::logging {
namespace {

// Set once before the handlers are installed, read-only afterwards.
std::optional<PanicFile> panic_file;
std::terminate_handler previous_terminate = nullptr;

// Set while this thread reports a panic, so that the abort which ends a
// terminate handler is not reported a second time.
thread_local bool reporting_panic = false;

// Formats into fixed buffers and writes with plain system calls, so it may
// run in a signal handler.
void append_panic_line(const PanicFile& file, std::string_view description) {
  const auto now = std::chrono::system_clock::now();
  fmt::memory_buffer path;
  fmt::format_to(std::back_inserter(path), "{}.", file.path_prefix);
  format_date(std::back_inserter(path), now, std::chrono::seconds(0));
  path.push_back('\0');
  fmt::memory_buffer line;
  format_file_line_head(std::back_inserter(line), now, file.offset, spdlog::level::err, kTarget);
  fmt::format_to(std::back_inserter(line), "panic: ");
  platform::copy_as_valid_utf8(std::back_inserter(line), description);
  line.push_back('\n');
  platform::append_to_file(path.data(), std::string_view(line.data(), line.size()));
}

std::string describe_termination() {
  const std::exception_ptr error = std::current_exception();
  if (!error) return "terminate called without an active exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    return fmt::format("uncaught exception: {}", thrown.what());
  } catch (...) {
    return "uncaught exception of a type not derived from std::exception";
  }
}

[[noreturn]] void on_terminate() {
  report_panic(describe_termination());
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void on_fatal(const char* description) { report_panic(description); }

}  // namespace

void report_panic(std::string_view description) {
  if (reporting_panic) return;
  reporting_panic = true;
  if (panic_file) {
    append_panic_line(*panic_file, description);
  } else {
    forward_record(spdlog::level::err, kTarget, fmt::format("panic: {}", description));
  }
}

void install_panic_hook(std::optional<PanicFile> file) {
  panic_file = std::move(file);
  previous_terminate = std::set_terminate(on_terminate);
  platform::install_fatal_handler(on_fatal);
}

}  // namespace vy_kit::logging

namespace vy_kit {

void report_thread_panic(std::string_view message) {
  logging::report_panic(message);
  fmt::print(stderr, "{}\n", message);
  std::fflush(stderr);
}

void fatal_stop(std::string_view message) {
  report_thread_panic(message);
  std::_Exit(101);
}

}  // namespace vy_kit
