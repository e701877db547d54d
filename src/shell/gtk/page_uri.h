#pragma once
// Where the windows load the embedded page files from.

#include <string>
#include <string_view>

namespace shell::gtk {

inline constexpr std::string_view kPageScheme = "vorntide";

// "vorntide://localhost/<url>" for a page path such as "tray_menu.html?v=2".
std::string page_uri(std::string_view url);

// Whether `uri` is served from the page files.
bool is_page_uri(std::string_view uri);

}  // namespace shell::gtk
