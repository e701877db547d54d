#pragma once
// The program's answers to the shell: the step it runs once the event loop
// is ready and the main window exists (the log, the heartbeat watchdog, and
// outside a smoke run the hidden tray-menu window and the tray icon), and the
// window, run, tray icon and second-launch events.

#include <functional>
#include <string>
#include <vector>

#include "commands/states.h"
#include "desktop/watchdog.h"
#include "shell/app.h"
#include "shell/events.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace zov_app {

inline constexpr const char* kLogStem = "vorntide";
inline constexpr const char* kLogFilter = "zov_app=info,frontend=info,zov_app::scan=info";
inline constexpr const char* kTrayIconId = "main-tray";
inline constexpr const char* kTrayTooltip = "Vorntide";

using WatchdogStarter = std::function<void(const shell::AppHandle& app, WatchdogCells cells)>;

// The tray-menu window, as built at start and shown on a right click.
inline const vy_kit::tray_menu::TrayMenuConfig kTrayMenu{"tray-menu", "tray_menu.html?v=2", "VorntideTrayMenu", 210.0,
                                                         108.0};

// The error of a tray-menu window or tray icon that cannot be built. Without
// a log folder the program runs without log files.
shell::Status set_up_app(const shell::AppHandle& app, const WatchdogCells& cells,
                         const WatchdogStarter& start_watchdog);

// The tray icon with the default window icon; a missing icon is a fatal stop.
shell::Status build_main_tray_icon(const shell::AppHandle& app);

// A close request hides the window and keeps the program running, except in
// a smoke run, where the window closes; a failure to hide is ignored. A lost
// page is logged (the shell loads it again).
void on_window_event(const commands::SmokeMode& smoke, shell::Window& window, shell::WindowEvent& event);

// Logs the exit request with its code, then the exit.
void on_run_event(const shell::RunEvent& event);

// A released left button brings the main window to the front; a released
// right button shows the tray menu.
void on_tray_icon_event(const shell::AppHandle& app, const shell::TrayIconEvent& event);

// A second launch only brings the main window to the front.
void on_second_launch(const shell::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace zov_app
