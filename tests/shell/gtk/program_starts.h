#pragma once
// Stands in for starting the program again: records each start, and whether
// the running instance had given up its single-instance claim by then.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/backend_options.h"

namespace gtk_test {

struct ProgramStart {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  bool claim_released = false;
};

class ProgramStarts {
 public:
  // `identifier`: the application's single-instance key. `then` runs after
  // recording (on the starting thread) and gives the start's result.
  explicit ProgramStarts(
      std::string identifier, shell::gtk::ProgramStarter then = [](const auto&, const auto&) { return std::nullopt; });

  // For BackendOptions::start_program.
  shell::gtk::ProgramStarter starter();
  std::vector<ProgramStart> starts() const;

 private:
  bool claim_is_free() const;

  const std::string identifier_;
  const shell::gtk::ProgramStarter then_;
  mutable std::mutex mutex_;
  std::vector<ProgramStart> starts_;  // guarded by mutex_
};

}  // namespace gtk_test
