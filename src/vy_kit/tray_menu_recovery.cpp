/*
 * Replaces the tray-menu window under its own label: destroy, wait for the label to disappear,
 * build, then advance the shared generation counter. The asynchronous entry runs this on a
 * separate thread and afterwards places and shows the result, while the synchronous one blocks its
 * caller and leaves the new window hidden.
 */
#include "vy_kit/tray_menu.h"

#include <chrono>
#include <system_error>

#include "vy_kit/fatal_stop.h"
#include "vy_kit/tray_menu_log.h"
#include "vy_kit/tray_menu_runtime.h"

namespace vy_kit::tray_menu {
namespace {

constexpr int kGoneLookups = 100;
constexpr std::chrono::milliseconds kGonePause{10};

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
    position_and_show_tray_menu(app, *window, config);
  }
}

}  // namespace

void recover_tray_menu_async(const shell::AppHandle& app, const TrayMenuConfig& config) {
  try {
    runtime().start_thread([app, config] { rebuild_and_show(app, config); });
  } catch (const std::system_error&) {
    report_thread_panic("failed to spawn thread");
  }
}

shell::Result<shell::WindowHandle> recreate_tray_menu_sync(const shell::AppHandle& app, const TrayMenuConfig& config) {
  if (shell::WindowHandle old = app->get_window(config.label)) {
    if (const auto destroyed = old->destroy(); !destroyed) {
      log(spdlog::level::err, "tray-menu destroy failed: {}", destroyed.error());
    }
    // Runs after a failed destroy too; if the label is still there after 100 pauses of 10 ms, the
    // build goes ahead regardless.
    wait_until_gone(*app, config.label);
  }
  auto built = build_tray_menu_window(app, config);
  // Pending staleness checks compare this counter with their snapshot, so a failed build must
  // leave it unchanged.
  if (built) TRAY_MENU_GEN.fetch_add(1);
  return built;
}

}  // namespace vy_kit::tray_menu
