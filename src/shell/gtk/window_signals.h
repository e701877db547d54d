#pragma once
// What a window's widgets report: close requests, destruction, size and
// position changes, focus, page loads and the mouse presses a move drag starts from.

#include "shell/gtk/web_window.h"

namespace shell::gtk {

// Loop thread, once the widgets are attached.
void connect_window_signals(WebWindow& window);

}  // namespace shell::gtk
