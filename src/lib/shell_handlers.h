#pragma once
// The program's answers to the shell's window, run, tray icon and
// second-launch events.

#include <string>
#include <vector>

#include "commands/states.h"
#include "shell/app.h"
#include "shell/events.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace zov_app {

// The tray-menu window, as built at start and shown on a right click.
inline const vy_kit::tray_menu::TrayMenuConfig kTrayMenu{"tray-menu", "tray_menu.html?v=2", "VorntideTrayMenu", 210.0,
                                                         108.0};

// A close request hides the window and keeps the program running, except in
// a smoke run, where the window closes; a failure to hide is ignored.
void on_window_event(const commands::SmokeMode& smoke, shell::Window& window, shell::WindowEvent& event);

// Logs the exit request with its code, then the exit.
void on_run_event(const shell::RunEvent& event);

// A released left button brings the main window to the front; a released
// right button shows the tray menu.
void on_tray_icon_event(const shell::AppHandle& app, const shell::TrayIconEvent& event);

// A second launch only brings the main window to the front.
void on_second_launch(const shell::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace zov_app
