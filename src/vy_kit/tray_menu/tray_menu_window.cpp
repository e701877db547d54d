// The tray-menu window's life: built hidden, placed beside the cursor and
// shown, checked for an answer from its page, and rebuilt when none comes.
#include "vy_kit/tray_menu/tray_menu.h"

#include <fmt/format.h>
#include <spdlog/common.h>

#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "vy_kit/logging/log_panic.h"
#include "vy_kit/logging/logging.h"
#include "vy_kit/tray_menu/tray_menu_placement.h"
#include "vy_kit/tray_menu/tray_menu_runtime.h"

namespace vy_kit::tray_menu {
namespace {

constexpr std::chrono::seconds kAnswerWait{3};
// Bounds the wait for a destroyed window: 100 lookups with a 10 ms pause after each that still
// finds it, so about one second.
constexpr int kGoneLookups = 100;
constexpr std::chrono::milliseconds kGonePause{10};

// A record of the tray menu, with its target.
template <typename... Args>
void log(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args) {
  logging::forward_record(level, kTarget, fmt::format(format, std::forward<Args>(args)...));
}

shell::WindowConfig window_config(const TrayMenuConfig& config) {
  shell::WindowConfig window;
  window.label = config.label;
  window.url = config.url;
  window.title = config.title;
  window.inner_size = {config.width, config.height};
  window.resizable = false;
  // Stays hidden until position_and_show_tray_menu has tried to place it, so it does not first
  // appear elsewhere.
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
  // The configured size is logical while placement works in physical pixels: 200x300 at scale 1.5
  // becomes 300x450.
  return to_physical_size({config.width, config.height}, scale);
}

Point menu_point(shell::Window& window, const TrayMenuConfig& config, shell::CursorPosition cursor) {
  const auto monitor = window.current_monitor();
  // Covers both a failed query and a successful one that found no monitor; the menu's corner then
  // sits exactly at the cursor, without edge adjustment.
  if (!monitor || !monitor.value()) return {cursor.x, cursor.y};
  const shell::Monitor& found = *monitor.value();
  return menu_origin(cursor, found, menu_size(window, config, found.scale_factor));
}

// What one show request hands to its staleness check.
struct ShowSnapshot {
  std::int64_t shown_at = 0;
  // TRAY_MENU_GEN at the time of the show; a different value later means that the window has been
  // rebuilt meanwhile.
  std::uint64_t generation = 0;
  shell::AppHandle app;
  TrayMenuConfig config;
};

// Rebuilds the window when its page has not answered since the show and no
// rebuild has happened since.
void check_staleness(const ShowSnapshot& snapshot) {
  runtime().sleep_for(kAnswerWait);
  // With shown_at 10000, a touch at 10040 counts as an answer, while one at 9500 belongs to an
  // earlier show and leads to a rebuild if the generation is unchanged. The generation test keeps
  // overlapping checks from replacing a window that was already rebuilt after their show.
  if (TRAY_WEBVIEW_TOUCH.load() >= snapshot.shown_at || TRAY_MENU_GEN.load() != snapshot.generation) return;
  log(spdlog::level::err, "tray-menu webview stale (no heartbeat since show at {}), recreating window",
      snapshot.shown_at);
  recover_tray_menu_async(snapshot.app, snapshot.config);
}

void start_staleness_check(ShowSnapshot snapshot) {
  try {
    // The thread owns its snapshot, since the show call and its arguments may be gone when the
    // check wakes.
    runtime().start_thread([snapshot = std::move(snapshot)] { check_staleness(snapshot); });
  } catch (const std::system_error&) {
    fatal_stop("failed to spawn thread");
  }
}

// Looks the label up until it is gone, at most kGoneLookups times.
void wait_until_gone(shell::App& app, const std::string& label) {
  for (int lookup = 0; lookup < kGoneLookups; ++lookup) {
    if (!app.get_window(label)) return;
    runtime().sleep_for(kGonePause);
  }
}

void rebuild_and_show(const shell::AppHandle& app, const TrayMenuConfig& config) {
  const auto rebuilt = recreate_tray_menu_sync(app, config);
  if (!rebuilt) return log(spdlog::level::err, "tray-menu window recreate failed: {}", rebuilt.error());
  log(spdlog::level::info, "tray-menu window recreated after webview failure");
  if (const shell::WindowHandle window = app->get_window(config.label)) {
    // This path neither asks the page to fit nor starts another check, so a rebuild does not
    // trigger further rebuilds by itself.
    position_and_show_tray_menu(app, *window, config);
  }
}

}  // namespace

shell::Result<shell::WindowHandle> build_tray_menu_window(const shell::AppHandle& app, const TrayMenuConfig& config) {
  return app->build_window(window_config(config));
}

void position_and_show_tray_menu(const shell::AppHandle& app, shell::Window& window, const TrayMenuConfig& config) {
  const auto cursor = app->cursor_position();
  // Without a cursor position the window is left as it is, neither moved nor shown.
  if (!cursor) return log(spdlog::level::err, "tray-menu cursor_position failed: {}", cursor.error());
  const Point point = menu_point(window, config, cursor.value());
  // A failed move is logged but does not stop the show; the menu then appears at its previous
  // position.
  if (const auto moved = window.set_position(to_physical_position(point)); !moved) {
    log(spdlog::level::err, "tray-menu set_position failed: {}", moved.error());
  }
  if (const auto shown = window.show(); !shown) log(spdlog::level::err, "tray-menu show failed: {}", shown.error());
  if (const auto focused = window.set_focus(); !focused) {
    log(spdlog::level::err, "tray-menu set_focus failed: {}", focused.error());
  }
}

void show_tray_menu(const shell::AppHandle& app, const TrayMenuConfig& config) {
  log(spdlog::level::info, "show_tray_menu invoked");
  const shell::WindowHandle window = app->get_window(config.label);
  if (!window) return log(spdlog::level::warn, "tray-menu window `{}` not found", config.label);
  position_and_show_tray_menu(app, *window, config);
  // Taken before the page is asked to fit, so that even an immediate answer is stamped no earlier
  // than shown_at, provided the wall clock is not set back.
  ShowSnapshot snapshot{runtime().now_ms(), TRAY_MENU_GEN.load(), app, config};
  if (const auto dispatched = window->eval(kFitCall); !dispatched) {
    log(spdlog::level::warn, "tray-menu fit eval dispatch failed: {}", dispatched.error());
  }
  // The check starts even when the fit call could not be dispatched; unless a resize call arrives
  // anyway, the window is rebuilt after the wait.
  start_staleness_check(std::move(snapshot));
}

void recover_tray_menu_async(const shell::AppHandle& app, const TrayMenuConfig& config) {
  try {
    // Copies the handle and configuration into the thread, which can outlive the caller's
    // references.
    runtime().start_thread([app, config] { rebuild_and_show(app, config); });
  } catch (const std::system_error&) {
    // The old window is still in place here, because its destruction would have happened on the
    // thread that did not start.
    report_thread_panic("failed to spawn thread");
  }
}

shell::Result<shell::WindowHandle> recreate_tray_menu_sync(const shell::AppHandle& app, const TrayMenuConfig& config) {
  if (shell::WindowHandle old = app->get_window(config.label)) {
    if (const auto destroyed = old->destroy(); !destroyed) {
      log(spdlog::level::err, "tray-menu destroy failed: {}", destroyed.error());
    }
    // The replacement uses the same label, so the old window gets time to disappear first. After a
    // failed destroy or an exhausted wait the build is still attempted, and its result decides the
    // outcome.
    wait_until_gone(*app, config.label);
  }
  auto built = build_tray_menu_window(app, config);
  // Advances on success alone: checks from earlier shows then stand down, whereas after a failed
  // build they can still try again.
  if (built) TRAY_MENU_GEN.fetch_add(1);
  return built;
}

}  // namespace vy_kit::tray_menu
