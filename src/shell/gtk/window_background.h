#pragma once
// What an opaque window shows before its page paints. A visible window maps
// only once its page has loaded, with the background the page's style gives
// by then, so that its first frame is the page's colour whatever theme the
// page chose; until then it carries the page's background in the desktop's
// theme.

#include <optional>
#include <string_view>

#include "shell/window.h"

namespace shell::gtk {

class WebWindow;

// The colours: whether the desktop's theme is dark, as WebKit decides it for
// the pages' "prefers-color-scheme" media query, and the page's own
// background as its style reports it.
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

// Loop thread.
void paint_theme_background(WebWindow& window, const PageBackground& background);
// Shows the window once its page has loaded or failed to, or has stopped
// answering (a question every few seconds goes unanswered until the next). A
// page that loses its web process loads again, and that load ends the wait.
void show_once_loaded(WebWindow& window);

}  // namespace shell::gtk
