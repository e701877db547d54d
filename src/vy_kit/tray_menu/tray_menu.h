#pragma once
// The tray-menu window: a small frameless, transparent, always-on-top window
// holding the tray page. Built hidden at start, placed beside the cursor and
// shown on every right click of the tray icon, sized by its page, and built
// again when its page stops answering.
//
// Its parts: tray_menu_window.cpp (building, showing, the answer check and
// the rebuild), tray_menu_placement (where the menu goes), tray_menu_commands.cpp
// (the page's calls) and tray_menu_runtime (the clock, sleeps and threads the
// checks use, which tests replace).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.h"
#include "shell/window.h"

namespace vy_kit::tray_menu {

inline constexpr std::string_view kTarget = "zov_app::tray_menu";

// Evaluated in the tray page on every show; the page answers with a
// `resize_tray_menu` call, its sign of life.
inline constexpr std::string_view kFitCall = "window.__zqTrayFit && window.__zqTrayFit();";

struct TrayMenuConfig {
  std::string label;  // window label
  std::string url;    // page path among the embedded assets, query included
  std::string title;  // never visible: no frame, no taskbar entry
  double width = 0;   // initial inner size, logical pixels
  double height = 0;
};

// Successful rebuilds of the window so far.
inline std::atomic<std::uint64_t> TRAY_MENU_GEN{0};
// Wall-clock milliseconds since 1970 of the latest `resize_tray_menu` call.
inline std::atomic<std::int64_t> TRAY_WEBVIEW_TOUCH{0};

// Builds the window hidden, unfocused, without frame, shadow or taskbar entry.
shell::Result<shell::WindowHandle> build_tray_menu_window(const shell::AppHandle& app, const TrayMenuConfig& config);

// Places and shows the window, asks its page to fit, and starts a check
// that rebuilds the window when the page has not answered 3 seconds later.
// A check that cannot be started is a fatal stop.
void show_tray_menu(const shell::AppHandle& app, const TrayMenuConfig& config);

// Moves the window beside the cursor, inside the cursor's monitor and above
// its bottom band, then shows and focuses it. Nothing when the cursor
// cannot be had.
void position_and_show_tray_menu(const shell::AppHandle& app, shell::Window& window, const TrayMenuConfig& config);

// Rebuilds the window on a thread of its own, then places and shows it.
void recover_tray_menu_async(const shell::AppHandle& app, const TrayMenuConfig& config);

// Destroys the window, waits up to about a second for it to go, and builds
// it again; a successful rebuild advances TRAY_MENU_GEN.
shell::Result<shell::WindowHandle> recreate_tray_menu_sync(const shell::AppHandle& app, const TrayMenuConfig& config);

// The page's size request in logical pixels: sets the size, keeping the
// bottom edge in place. The shell's error text when a step fails.
std::optional<std::string> resize_tray_menu(shell::Window& window, double width, double height);

// A menu entry chosen in the page: hides the window; "quit" asks for an
// orderly exit with code 0, "prefs" brings the main window to the front and
// sends `open-settings`.
void tray_menu_action(const shell::AppHandle& app, shell::Window& window, std::string_view action);

}  // namespace vy_kit::tray_menu
