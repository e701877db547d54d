#pragma once
// The step the shell runs once the event loop is ready and the main window
// exists: the log, the heartbeat watchdog, and outside a smoke run the
// hidden tray-menu window and the tray icon.

#include <functional>

#include "lib/watchdog.h"
#include "shell/app.h"

namespace zov_app {

inline constexpr const char* kLogStem = "vorntide";
inline constexpr const char* kLogFilter = "zov_app=info,frontend=info,zov_app::scan=info";
inline constexpr const char* kTrayIconId = "main-tray";
inline constexpr const char* kTrayTooltip = "Vorntide";

using WatchdogStarter = std::function<void(const shell::AppHandle& app, WatchdogCells cells)>;

// The error of a tray-menu window or tray icon that cannot be built. Without
// a log folder the program runs without log files.
shell::Status set_up_app(const shell::AppHandle& app, const WatchdogCells& cells,
                         const WatchdogStarter& start_watchdog);

// The tray icon with the default window icon; a missing icon is a fatal stop.
shell::Status build_main_tray_icon(const shell::AppHandle& app);

}  // namespace zov_app
