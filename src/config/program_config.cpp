#include "config/program_config.h"

#include <string>

#include "config/default_icon.h"
#include "config/package_info.h"
#include "config/page_grant.h"
#include "config/update_key.h"
#include "shell/permissions.h"

namespace config {

namespace {

constexpr std::string_view kProductName = "Vorntide";
constexpr std::string_view kMainBinaryName = "vorntide";
constexpr std::string_view kVersion = "0.9.11";
constexpr std::string_view kIdentifier = "com.vorntide.app";
constexpr std::string_view kUpdateEndpoint = "https://updates.vorntide.app/updates/vorntide/latest.json";
// The origin at which the shell receives the pages' command calls on Windows.
constexpr std::string_view kShellIpcOrigin = "http://ipc.localhost";

shell::WindowConfig main_window() {
  shell::WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(kProductName);
  window.inner_size = {1100, 750};
  window.min_inner_size = shell::LogicalSize{720, 500};
  window.center = true;
  window.decorations = false;  // the page draws its own title bar
  window.background = shell::PageBackground{.light = {0xf6, 0xf6, 0xf8}, .dark = {0x19, 0x1b, 0x21}};
  return window;
}

std::string content_security_policy() {
  const std::string directives[] = {
      "default-src 'self'",
      "script-src 'self'",
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' data: blob:",
      "connect-src 'self' ipc: " + std::string(kShellIpcOrigin),
      "font-src 'self' data:",
      "object-src 'none'",
      "base-uri 'self'",
  };
  std::string policy;
  for (const std::string& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
  }
  return policy;
}

}  // namespace

shell::AppConfig build_app_config(shell::PageFiles pages) {
  shell::AppConfig config;
  config.product_name = std::string(kProductName);
  config.main_binary_name = std::string(kMainBinaryName);
  config.version = std::string(kVersion);
  config.identifier = std::string(kIdentifier);
  config.windows = {main_window()};
  config.content_security_policy = content_security_policy();
  config.global_api = true;
  config.build = {"../dist", {"icons/icon.ico"}};
  config.updater = {{std::string(kUpdateEndpoint)}, std::string(kUpdatePublicKey)};
  config.package = package_info(kProductName, kVersion);
  config.permission_catalogue.assign(shell::permissions::kCatalogue.begin(), shell::permissions::kCatalogue.end());
  config.grant = page_grant();
  config.default_window_icon = default_window_icon();
  config.pages = std::move(pages);
  return config;
}

}  // namespace config
