#pragma once
// Failures the program does not survive: a thread that ends, or the whole
// process with exit code 101.

#include <string_view>

namespace vy_kit {

// Ends the calling thread's work: the log's panic record of `message`, then
// `message` on standard error. The caller returns from its thread after it.
void report_thread_panic(std::string_view message);

// A fatal stop: the log's panic record of `message`, `message` on standard
// error, then the process ends with exit code 101 without running exit
// handlers, since other threads may still be using what they would free.
[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace vy_kit
