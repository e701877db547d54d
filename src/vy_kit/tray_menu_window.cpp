/*
 * Builds the menu window hidden and later places it, shows it and gives it focus, in that order.
 * Placement combines the cursor, the window's current monitor and its outer size, with a fallback
 * when the monitor or size cannot be had; a missing cursor position ends the attempt.
 */
#include "vy_kit/tray_menu.h"

#include <optional>

#include "vy_kit/tray_menu_log.h"
#include "vy_kit/tray_menu_placement.h"

namespace vy_kit::tray_menu {
namespace {

shell::WindowConfig window_config(const TrayMenuConfig& config) {
  shell::WindowConfig window;
  window.label = config.label;
  window.url = config.url;
  window.title = config.title;
  window.inner_size = {config.width, config.height};
  window.resizable = false;
  window.visible = false;
  window.transparent = true;
  window.decorations = false;
  window.shadow = false;
  window.always_on_top = true;
  window.skip_taskbar = true;
  window.focused = false;
  return window;
}

// The menu's outer size; from the configuration when the window cannot tell.
shell::PhysicalSize menu_size(shell::Window& window, const TrayMenuConfig& config, double scale) {
  const auto outer = window.outer_size();
  if (outer) return outer.value();
  // Only this fallback needs the scale: a configured width of 200 at scale 1.25 gives 250 physical
  // pixels, while an outer size is returned unscaled.
  return to_physical_size({config.width, config.height}, scale);
}

Point menu_point(shell::Window& window, const TrayMenuConfig& config, shell::CursorPosition cursor) {
  const auto monitor = window.current_monitor();
  // The result can fail or hold no monitor, so both levels are tested before the dereference
  // below.
  if (!monitor || !monitor.value()) return {cursor.x, cursor.y};
  const shell::Monitor& found = *monitor.value();
  return menu_origin(cursor, found, menu_size(window, config, found.scale_factor));
}

}  // namespace

shell::Result<shell::WindowHandle> build_tray_menu_window(const shell::AppHandle& app, const TrayMenuConfig& config) {
  return app->build_window(window_config(config));
}

void position_and_show_tray_menu(const shell::AppHandle& app, shell::Window& window, const TrayMenuConfig& config) {
  const auto cursor = app->cursor_position();
  if (!cursor) return log(spdlog::level::err, "tray-menu cursor_position failed: {}", cursor.error());
  const Point point = menu_point(window, config, cursor.value());
  // Each of the three window steps logs its own failure and lets the next one run, so a menu that
  // cannot be moved is still shown and focused.
  if (const auto moved = window.set_position(to_physical_position(point)); !moved) {
    log(spdlog::level::err, "tray-menu set_position failed: {}", moved.error());
  }
  if (const auto shown = window.show(); !shown) log(spdlog::level::err, "tray-menu show failed: {}", shown.error());
  if (const auto focused = window.set_focus(); !focused) {
    log(spdlog::level::err, "tray-menu set_focus failed: {}", focused.error());
  }
}

}  // namespace vy_kit::tray_menu
