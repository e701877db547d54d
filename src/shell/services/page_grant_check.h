#pragma once
// Checks of page calls against the page grant.

#include <string_view>

#include "shell/app_config.h"

namespace shell::services {

// Whether a page may call `operation` ("service:operation", see
// shell/permissions.h): only when `window_label` is exactly one of
// grant.windows, the page was loaded from the embedded page files
// (`from_page_files`), and the operation is in grant.operations or in
// grant.window_operations for that label.
bool page_may(const PageGrant& grant, std::string_view window_label, bool from_page_files, std::string_view operation);

// Whether the link opener may open `url`: it must match one of
// grant.link_scope, where "*" stands for any run of characters (also none)
// and every other character matches itself, case-sensitively ("HTTPS://x"
// does not match "https://*"). A URL holding whitespace or control
// characters is refused.
bool link_in_scope(const PageGrant& grant, std::string_view url);

}  // namespace shell::services
