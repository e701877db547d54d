#pragma once
// What an opaque window shows before its page paints. A visible window maps
// only once its page has loaded, with the background the page's style gives
// by then, so that its first frame is the page's colour whatever theme the
// page chose; until then it carries the page's background in the desktop's
// theme.

#include "shell/gtk/web_window.h"

namespace shell::gtk {

// Loop thread.
void paint_theme_background(WebWindow& window, const PageBackground& background);
// Shows the window once its page has loaded, failed to, or lost its web
// process, and at the latest some seconds after it was built.
void show_once_loaded(WebWindow& window);

}  // namespace shell::gtk
