/*
 * Reports a failure to the log, then to standard error, and can end the process at once.
 */
#include "vy_kit/fatal_stop.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "vy_kit/panic_hook.h"

namespace vy_kit {

void report_thread_panic(std::string_view message) {
  logging::report_panic(message);
  fmt::print(stderr, "{}\n", message);
  // std::_Exit need not flush streams.
  std::fflush(stderr);
}

void fatal_stop(std::string_view message) {
  report_thread_panic(message);
  std::_Exit(101);
}

}  // namespace vy_kit
