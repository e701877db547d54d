#pragma once
// The Linux backend of the shell: GTK 3 windows holding WebKitGTK web views,
// the tray icon and the GLib event loop. It is the only code of the program
// that uses GTK or WebKit; backend() is its entry.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/builder.h"
#include "shell/services/updater_service.h"

namespace shell::gtk {

// Made once when the program registered the updater.
using UpdaterFactory = std::function<std::unique_ptr<services::UpdaterService>(const AppConfig& config)>;

// Starts `program` with `arguments`, detached; the error text when it cannot start.
using ProgramStarter = std::function<std::optional<std::string>(const std::filesystem::path& program,
                                                                const std::vector<std::string>& arguments)>;

// What a test may replace in the GTK backend: how the updater service is made
// and how a program is started again. Unset members keep the program's own.
struct BackendOptions {
  UpdaterFactory make_updater;   // default: the configuration's updater settings and version
  ProgramStarter start_program;  // default: platform::relaunch_program
};

// Builds the application on the calling thread, which becomes the event-loop
// thread; run() must be called there too.
Backend backend(BackendOptions options = {});

}  // namespace shell::gtk
