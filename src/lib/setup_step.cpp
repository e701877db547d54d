/*
 * Brings up the parts around the main window in a fixed order: log, watchdog, tray-menu window,
 * tray icon. A smoke run stops after the watchdog and reports success, and an error from the menu
 * window ends the step before the icon is built.
 */
#include "lib/setup_step.h"

#include "commands/states.h"
#include "lib/shell_handlers.h"
#include "vy_kit/logging/log_panic.h"
#include "vy_kit/logging/logging.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace zov_app {
namespace {

bool in_smoke_run(const shell::App& app) {
  const auto smoke = app.state<commands::SmokeMode>();
  // Without a registered smoke state the run counts as normal.
  return smoke && smoke->flag->load();
}

void init_log(shell::App& app) {
  const shell::Result<std::string> dir = app.app_log_dir();
  if (dir) vy_kit::logging::init(dir.value(), kLogStem, kLogFilter);
}

}  // namespace

shell::Status set_up_app(const shell::AppHandle& app, const WatchdogCells& cells,
                         const WatchdogStarter& start_watchdog) {
  // The log is opened first, since a line written before it exists is dropped.
  init_log(*app);
  start_watchdog(app, cells);
  if (in_smoke_run(*app)) return {};
  if (const auto window = vy_kit::tray_menu::build_tray_menu_window(app, kTrayMenu); !window) {
    return shell::Error{window.error()};
  }
  return build_main_tray_icon(app);
}

shell::Status build_main_tray_icon(const shell::AppHandle& app) {
  std::optional<shell::Image> icon = app->default_window_icon();
  // The icon is dereferenced right after this, so the stop must not return.
  if (!icon) vy_kit::fatal_stop("缺少应用图标");
  return app->build_tray_icon(shell::TrayIconConfig{kTrayIconId, std::move(*icon), kTrayTooltip,
                                                    /*menu_on_left_click=*/false, on_tray_icon_event});
}

}  // namespace zov_app
