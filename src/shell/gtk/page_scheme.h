#pragma once
// The page scheme: where the windows load the embedded page files from, and
// how they are served there, with their content security policy as a
// response header.

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "shell/app_config.h"

namespace shell::gtk {

inline constexpr std::string_view kPageScheme = "vorntide";

// "vorntide://localhost/<url>" for a page path such as "tray_menu.html?v=2".
std::string page_uri(std::string_view url);

// Whether `uri` is served from the page files.
bool is_page_uri(std::string_view uri);

// Registers `scheme` on `context`; the page table of `config` must outlive it.
void register_page_scheme(WebKitWebContext* context, const std::string& scheme, const AppConfig& config);

}  // namespace shell::gtk
