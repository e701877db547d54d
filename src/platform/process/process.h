#pragma once
// This process and the programs it starts: its working set and program file,
// a last word before a fatal end, threads with a stack of the caller's size,
// starting other programs, and Windows command lines. Relaunching the program
// is in relaunch.h, console output in console_output.h.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The process's working set (resident set) in bytes, 0 when it cannot be read.
std::uint64_t working_set_bytes();

// Full path of the running program file, as the system reports it.
std::optional<std::filesystem::path> executable_path();

// Last words before the process dies of an unrecoverable error.

// Receives a short description of the fatal error ("fatal signal SIGSEGV").
// On POSIX it runs inside a signal handler and must stay async-signal-safe.
using FatalHandler = void (*)(const char* description);

// Calls `handler` when the process receives a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) on POSIX, or an unhandled structured exception or
// an abort on Windows; the handler that was in place before then runs, so the
// process ends as it would have.
void install_fatal_handler(FatalHandler handler);

// A joined thread with a stack size of the caller's choice.

// Runs `work` on a new thread named `name` (the system may keep only its
// first 15 bytes) with a stack of `stack_bytes`, and waits for it to end.
// False, without running `work`, when the thread cannot be created.
bool run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work);

// Starting another program with an argument vector, never through a shell.

// Starts `program` (looked up on the search path when it names no folder)
// with `arguments`, neither waiting for it nor watching it; its standard
// streams go nowhere. The system's error text when it cannot be started.
std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments);

// Windows command lines; pure, built on every target.

// One argument in the standard quoting that the C runtime's parser undoes:
// unchanged when it holds no blank, tab, line feed or double quote and is not
// empty; otherwise in double quotes, with backslashes doubled where they
// precede a quote.
std::string quote_windows_argument(std::string_view argument);

// The program and its arguments, each quoted, separated by blanks.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace platform
