/*
 * Sets up the running application and answers its window, run, tray and second-launch events.
 * Setup opens the log, starts the watchdog and, outside a smoke run, builds the tray-menu window
 * and then the icon whose clicks come back to on_tray_icon_event. The smoke flag also decides
 * whether a close request hides the window or closes it.
 */
#include "desktop/shell_handlers.h"

#include <fmt/format.h>

#include "desktop/app_support.h"
#include "vy_kit/focus/focus.h"
#include "vy_kit/logging/log_panic.h"
#include "vy_kit/logging/logging.h"

namespace zov_app {
namespace {

bool in_smoke_run(const shell::App& app) {
  const auto smoke = app.state<commands::SmokeMode>();
  // An unregistered smoke state counts as a normal run.
  return smoke && smoke->flag->load();
}

void init_log(shell::App& app) {
  const shell::Result<std::string> dir = app.app_log_dir();
  if (dir) vy_kit::logging::init(dir.value(), kLogStem, kLogFilter);
}

std::string optional_code(const std::optional<int>& code) {
  // Keeps a code of 0, written as "Some(0)", apart from no code at all, written as "None".
  return code ? fmt::format("Some({})", *code) : std::string("None");
}

}  // namespace

shell::Status set_up_app(const shell::AppHandle& app, const WatchdogCells& cells,
                         const WatchdogStarter& start_watchdog) {
  init_log(*app);
  // Comes before the smoke check, so a smoke run is watched too.
  start_watchdog(app, cells);
  if (in_smoke_run(*app)) return {};
  // The menu window is built before the icon, because a right click on the icon shows it.
  if (const auto window = vy_kit::tray_menu::build_tray_menu_window(app, kTrayMenu); !window) {
    return shell::Error{window.error()};
  }
  return build_main_tray_icon(app);
}

shell::Status build_main_tray_icon(const shell::AppHandle& app) {
  std::optional<shell::Image> icon = app->default_window_icon();
  if (!icon) vy_kit::fatal_stop("缺少应用图标");
  // With the menu kept off the left click, on_tray_icon_event alone decides what each button does.
  return app->build_tray_icon(shell::TrayIconConfig{kTrayIconId, std::move(*icon), kTrayTooltip,
                                                    /*menu_on_left_click=*/false, on_tray_icon_event});
}

void on_window_event(const commands::SmokeMode& smoke, shell::Window& window, shell::WindowEvent& event) {
  if (event.kind() == shell::WindowEventKind::PageLost) {
    log(spdlog::level::err, "page of window `{}` lost; it loads again", window.label());
    return;
  }
  if (event.kind() != shell::WindowEventKind::CloseRequested || smoke.flag->load()) return;
  // The close is cancelled before the hide is tried, so a failed hide still leaves the program
  // with its window.
  event.prevent_close();
  // A window that cannot be hidden stays open; nothing more to do.
  [[maybe_unused]] const shell::Status hidden = window.hide();
}

void on_run_event(const shell::RunEvent& event) {
  switch (event.kind) {
    case shell::RunEventKind::ExitRequested:
      log(spdlog::level::info, "app exit requested code={}", optional_code(event.exit_code));
      break;
    case shell::RunEventKind::Exit: log(spdlog::level::info, "app exit"); break;
  }
}

void on_tray_icon_event(const shell::AppHandle& app, const shell::TrayIconEvent& event) {
  // Acts on the release only, so a press and its release do not trigger the action twice.
  if (event.kind != shell::TrayIconEventKind::Click || event.button_state != shell::MouseButtonState::Up) return;
  switch (event.button) {
    case shell::MouseButton::Left: vy_kit::focus::show_and_focus(app, "main"); break;
    case shell::MouseButton::Right: vy_kit::tray_menu::show_tray_menu(app, kTrayMenu); break;
    case shell::MouseButton::Middle: break;
  }
}

void on_second_launch(const shell::AppHandle& app, const std::vector<std::string>&, const std::string&) {
  vy_kit::focus::show_and_focus(app, "main");
}

}  // namespace zov_app
