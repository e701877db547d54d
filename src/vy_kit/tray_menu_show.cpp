/*
 * Shows the menu and verifies on a second thread that its page is alive. The page's resize call
 * updates a shared timestamp; after the wait, the check compares that and the rebuild counter with
 * values captured at the show, and hands over to recovery if neither has moved on.
 */
#include "vy_kit/tray_menu.h"

#include <chrono>
#include <system_error>

#include "vy_kit/fatal_stop.h"
#include "vy_kit/tray_menu_log.h"
#include "vy_kit/tray_menu_runtime.h"

namespace vy_kit::tray_menu {
namespace {

constexpr std::chrono::seconds kAnswerWait{3};

// What one show request hands to its staleness check.
struct ShowSnapshot {
  std::int64_t shown_at = 0;
  std::uint64_t generation = 0;
  shell::AppHandle app;
  TrayMenuConfig config;
};

// Rebuilds the window when its page has not answered since the show and no
// rebuild has happened since.
void check_staleness(const ShowSnapshot& snapshot) {
  runtime().sleep_for(kAnswerWait);
  // A touch equal to shown_at counts as an answer, since both are whole milliseconds and the page
  // may reply within the same one.
  if (TRAY_WEBVIEW_TOUCH.load() >= snapshot.shown_at || TRAY_MENU_GEN.load() != snapshot.generation) return;
  log(spdlog::level::err, "tray-menu webview stale (no heartbeat since show at {}), recreating window",
      snapshot.shown_at);
  recover_tray_menu_async(snapshot.app, snapshot.config);
}

void start_staleness_check(ShowSnapshot snapshot) {
  try {
    runtime().start_thread([snapshot = std::move(snapshot)] { check_staleness(snapshot); });
  } catch (const std::system_error&) {
    fatal_stop("failed to spawn thread");
  }
}

}  // namespace

void show_tray_menu(const shell::AppHandle& app, const TrayMenuConfig& config) {
  log(spdlog::level::info, "show_tray_menu invoked");
  const shell::WindowHandle window = app->get_window(config.label);
  if (!window) return log(spdlog::level::warn, "tray-menu window `{}` not found", config.label);
  position_and_show_tray_menu(app, *window, config);
  // Must precede the eval: a time taken afterwards could be later than a quick answer and make a
  // live page look stale.
  ShowSnapshot snapshot{runtime().now_ms(), TRAY_MENU_GEN.load(), app, config};
  if (const auto dispatched = window->eval(kFitCall); !dispatched) {
    log(spdlog::level::warn, "tray-menu fit eval dispatch failed: {}", dispatched.error());
  }
  start_staleness_check(std::move(snapshot));
}

}  // namespace vy_kit::tray_menu
