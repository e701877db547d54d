/*
 * Derives the grant from the shell's catalogue, so an operation added there is granted to both
 * windows without a change here.
 */
#include "config/page_grant.h"

#include <string>

#include "shell/permissions.h"

namespace config {

namespace {
constexpr std::string_view kMainWindow = "main";
constexpr std::string_view kTrayMenuWindow = "tray-menu";
}  // namespace

shell::PageGrant page_grant() {
  namespace permissions = shell::permissions;
  shell::PageGrant grant;
  grant.windows = {std::string(kMainWindow), std::string(kTrayMenuWindow)};
  for (const std::string_view operation : permissions::kCatalogue) {
    if (operation != permissions::kWindowHide) grant.operations.emplace_back(operation);
  }
  // The one operation that the loop skipped is granted to the tray menu window alone.
  grant.window_operations[std::string(kTrayMenuWindow)] = {std::string(permissions::kWindowHide)};
  grant.link_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return grant;
}

}  // namespace config
