#pragma once
// Failures the program does not survive: the panic hook that writes their
// record to the log, and the stops that end a thread or, with exit code 101,
// the whole process.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vy_kit::logging {

// Where the panic record goes when the program's own log writer runs.
struct PanicFile {
  std::string path_prefix;      // "<dir>/<stem>.log"; the UTC date follows after "."
  std::chrono::seconds offset;  // local offset of the time stamp
};

// On every panic (std::terminate, a fatal signal, an unhandled Windows
// exception or an abort) writes the ERROR record "panic: <description>" with
// the log's target, then lets the handler that was in place before run. With
// `file` the line is appended to the day's file at once, since the queued
// writer may never get to it; without, the record goes to the facade.
void install_panic_hook(std::optional<PanicFile> file);

// Writes the panic record for `description` as the hook does (to the facade
// before the hook is installed), without running the previous handler. Once
// per thread: a thread that reports a panic ends.
void report_panic(std::string_view description);

}  // namespace vy_kit::logging

namespace vy_kit {

// Ends the calling thread's work: the log's panic record of `message`, then
// `message` on standard error. The caller returns from its thread after it.
void report_thread_panic(std::string_view message);

// A fatal stop: the log's panic record of `message`, `message` on standard
// error, then the process ends with exit code 101 without running exit
// handlers, since other threads may still be using what they would free.
[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace vy_kit
