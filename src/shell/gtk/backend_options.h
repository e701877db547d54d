#pragma once
// What a test may replace in the GTK backend: how the updater service is made
// and how a program is started again. Unset members keep the program's own.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/services/updater_service.h"

namespace shell::gtk {

// Made once when the program registered the updater.
using UpdaterFactory = std::function<std::unique_ptr<services::UpdaterService>(const AppConfig& config)>;

// Starts `program` with `arguments`, detached; the error text when it cannot start.
using ProgramStarter = std::function<std::optional<std::string>(const std::filesystem::path& program,
                                                                const std::vector<std::string>& arguments)>;

struct BackendOptions {
  UpdaterFactory make_updater;   // default: the configuration's updater settings and version
  ProgramStarter start_program;  // default: platform::relaunch_program
};

}  // namespace shell::gtk
