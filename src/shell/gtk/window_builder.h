#pragma once
// Builds a window from its configuration: the GtkWindow, its web view with the
// page API, the signal wiring, and the page load.

#include "shell/gtk/gtk_app.h"
#include "shell/window.h"

namespace shell::gtk {

// Loop thread.
Result<WindowHandle> build_web_window(GtkApp& app, const WindowConfig& config);

}  // namespace shell::gtk
