#pragma once
// The colours a window shows before its page paints: whether the desktop's
// theme is dark, as WebKit decides it for the pages' "prefers-color-scheme"
// media query, and the page's own background as its style reports it.

#include <optional>
#include <string_view>

#include "shell/window.h"

namespace shell::gtk {

// GTK's theme settings.
struct ThemeSettings {
  bool prefer_dark = false;         // gtk-application-prefer-dark-theme
  const char* theme_env = nullptr;  // GTK_THEME, when set
  std::string_view theme_name;      // gtk-theme-name
};

bool is_dark(const ThemeSettings& settings);

inline Rgb background_in_theme(const PageBackground& background, bool dark) {
  return dark ? background.dark : background.light;
}

// An opaque CSS colour as computed styles give it, "rgb(25, 27, 33)"; none
// for any other text.
std::optional<Rgb> opaque_css_colour(std::string_view text);

}  // namespace shell::gtk
