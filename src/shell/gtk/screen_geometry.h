#pragma once
// Screen geometry and X11 facts of GTK windows, monitors and the pointer in physical
// pixels (GTK's logical pixels times the scale factor). Loop thread only.

#include <cstdint>
#include <optional>

#include <gtk/gtk.h>

#include "shell/geometry.h"

namespace shell::gtk {

// The window with its frame, in logical screen pixels: as shown when the
// window is on screen, else where GTK will place it.
GdkRectangle outer_frame(GtkWindow* window);

// The monitor that shows most of the window (or holds its position), if any.
std::optional<Monitor> monitor_of(GtkWindow* window);

// The pointer's position on the screen, when there is a pointer.
std::optional<CursorPosition> pointer_position();

// The X11 window id of a realized window.
std::optional<std::uintptr_t> x11_window_id(GtkWindow* window);

// The time of the event being handled, else the X server's current time.
guint32 current_event_time(GtkWindow* window);

}  // namespace shell::gtk
