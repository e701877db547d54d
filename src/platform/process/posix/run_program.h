#pragma once
// Starting programs by fork and exec with an argument vector.

#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_manager.h"

namespace platform {

struct ProgramRun {
  std::optional<int> exit_code;      // set when the program ran and exited normally
  std::optional<std::string> error;  // set when it could not be started
};

// Runs `program` with `arguments` and waits for it to end; its standard
// streams go nowhere.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments);

struct ProgramCall {
  std::string program;
  std::vector<std::string> arguments;
};

// Starts `first` without waiting for it; a process of its own waits and
// starts `fallback` when `first` cannot be started or ends with a code other
// than 0. The program started now (`first`, or `fallback` in its place), or
// the system's error text when neither can be started.
Launch spawn_with_fallback(const ProgramCall& first, const ProgramCall& fallback);

}  // namespace platform
