/*
 * Reacts to events from the shell: a close request becomes a hide, exits are logged, and tray
 * clicks or a second launch bring up the main window or the tray menu.
 */
#include "lib/shell_handlers.h"

#include <fmt/format.h>

#include "lib/app_log.h"
#include "vy_kit/focus/focus.h"

namespace zov_app {
namespace {

std::string optional_code(const std::optional<int>& code) {
  // An exit code of 3 is written as "Some(3)" and a missing one as "None".
  return code ? fmt::format("Some({})", *code) : std::string("None");
}

}  // namespace

void on_window_event(const commands::SmokeMode& smoke, shell::Window& window, shell::WindowEvent& event) {
  // The flag is read at each close request, and in a smoke run the early return leaves the close
  // to go ahead.
  if (event.kind() != shell::WindowEventKind::CloseRequested || smoke.flag->load()) return;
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
  // Waiting for the button to come up makes one click act once.
  if (event.kind != shell::TrayIconEventKind::Click || event.button_state != shell::MouseButtonState::Up) return;
  switch (event.button) {
    case shell::MouseButton::Left: vy_kit::focus::show_and_focus(app, "main"); break;
    case shell::MouseButton::Right: vy_kit::tray_menu::show_tray_menu(app, kTrayMenu); break;
    // Listed without an action so that the switch covers the middle button openly.
    case shell::MouseButton::Middle: break;
  }
}

void on_second_launch(const shell::AppHandle& app, const std::vector<std::string>&, const std::string&) {
  vy_kit::focus::show_and_focus(app, "main");
}

}  // namespace zov_app
