/*
 * Assembles the configuration that the shell starts with, from the constants here and the page
 * files that the caller passes in. `build_app_config` draws the window, policy, grant and package
 * from their own functions. The same name and version constants feed both the top-level fields and
 * the package record, which keeps the two alike.
 */
#include "config/program_config.h"

#include <stdexcept>
#include <string>

#include "shell/permissions.h"
#include "shell/updater/semver.h"

namespace config {

namespace {

constexpr std::string_view kProductName = "Vorntide";
constexpr std::string_view kMainBinaryName = "vorntide";
// Has to stay a plain release version: a pre-release part would make `build_app_config` throw.
constexpr std::string_view kVersion = "0.9.11";
constexpr std::string_view kIdentifier = "com.vorntide.app";
constexpr std::string_view kUpdateEndpoint = "https://updates.vorntide.app/updates/vorntide/latest.json";
// The origin at which the shell receives the pages' command calls on Windows.
constexpr std::string_view kShellIpcOrigin = "http://ipc.localhost";
constexpr std::string_view kPackageName = "zov-app";
constexpr std::string_view kMainWindow = "main";
constexpr std::string_view kTrayMenuWindow = "tray-menu";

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
  // As written here, scripts come from the page's own origin only, while styles may also be
  // inline. `connect-src` names both the `ipc:` scheme and the shell's origin, since the web view
  // refuses connections to places that the policy leaves out.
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
    // The separator goes in front of every directive but the first, so the policy neither begins
    // nor ends with a semicolon.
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
  // An exception from the version check leaves through here, and the caller then gets no
  // configuration at all.
  config.package = package_info(kProductName, kVersion);
  // The catalogue is passed on whole, with hiding a window included; the grant on the next line
  // decides which window may call what.
  config.permission_catalogue.assign(shell::permissions::kCatalogue.begin(), shell::permissions::kCatalogue.end());
  config.grant = page_grant();
  config.default_window_icon = default_window_icon();
  config.pages = std::move(pages);
  return config;
}

shell::PageGrant page_grant() {
  namespace permissions = shell::permissions;
  shell::PageGrant grant;
  grant.windows = {std::string(kMainWindow), std::string(kTrayMenuWindow)};
  for (const std::string_view operation : permissions::kCatalogue) {
    // Operations in this list hold for both windows, so hiding a window is left out here and
    // granted to the tray menu window by its label below.
    if (operation != permissions::kWindowHide) grant.operations.emplace_back(operation);
  }
  grant.window_operations[std::string(kTrayMenuWindow)] = {std::string(permissions::kWindowHide)};
  grant.link_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return grant;
}

shell::SemanticVersion read_package_version(std::string_view version_text) {
  const auto version = updater::parse_semver(version_text);
  // The parse result is empty for an unreadable text, so that is tested before the pre-release
  // part is looked at.
  if (!version || !version->pre_release.empty()) {
    throw std::invalid_argument("package version \"" + std::string(version_text) + "\" is not a release version");
  }
  // "0.9.11" becomes 0, 9 and 11.
  return {version->major, version->minor, version->patch};
}

shell::PackageInfo package_info(std::string_view product_name, std::string_view version_text) {
  return {std::string(product_name), read_package_version(version_text), std::string(kPackageName)};
}

}  // namespace config
