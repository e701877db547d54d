#pragma once
// Starting programs by fork and exec with an argument vector.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProgramRun {
  std::optional<int> exit_code;      // set when the program ran and exited normally
  std::optional<std::string> error;  // set when it could not be started
};

// Runs `program` with `arguments` and waits for it to end; its standard
// streams go nowhere.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
