#include "vy_kit/tray_menu/tray_menu.h"

#include <cmath>

#include "vy_kit/focus/focus.h"
#include "vy_kit/tray_menu/tray_menu_placement.h"
#include "vy_kit/tray_menu/tray_menu_runtime.h"

namespace vy_kit::tray_menu {
namespace {

// Physical pixels the height may differ by before the window is moved.
constexpr double kMoveThreshold = 0.5;

}  // namespace

std::optional<std::string> resize_tray_menu(shell::Window& window, double width, double height) {
  TRAY_WEBVIEW_TOUCH.store(runtime().now_ms());
  const auto size = window.outer_size();
  if (!size) return size.error();
  const auto position = window.outer_position();
  if (!position) return position.error();
  const auto scale = window.scale_factor();
  if (!scale) return scale.error();
  if (const auto resized = window.set_size({width, height}); !resized) return resized.error();
  const double old_height = size->height;
  const double new_height = height * scale.value();
  if (std::abs(old_height - new_height) > kMoveThreshold) {
    const double y = static_cast<double>(position->y) + old_height - new_height;
    // The page keeps its size either way; a window left where it was is no failure.
    static_cast<void>(window.set_position({position->x, to_physical_coordinate(y)}));
  }
  return std::nullopt;
}

void tray_menu_action(const shell::AppHandle& app, shell::Window& window, std::string_view action) {
  // A menu that stays open is no reason to skip the entry.
  static_cast<void>(window.hide());
  if (action == "quit") {
    app->request_exit(0);
  } else if (action == "prefs") {
    focus::show_and_focus(app, "main");
    // The settings view is only a convenience on top of the main window.
    static_cast<void>(app->emit("open-settings", nullptr));
  }
}

}  // namespace vy_kit::tray_menu
