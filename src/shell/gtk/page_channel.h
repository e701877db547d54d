#pragma once
// A window's web view and its channel to the native side: the page API
// scripts injected at document start into the top frame, and the message
// handler through which the page's calls arrive and are answered.

#include <webkit2/webkit2.h>

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/web_window.h"

namespace shell::gtk {

// Loop thread. The view shares the web process of `related` when given.
WebKitWebView* create_page_view(GtkApp& app, WebWindow& window, WebKitWebView* related);

}  // namespace shell::gtk
