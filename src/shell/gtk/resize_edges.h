#pragma once
// The resize edges of a window without a frame: a band a few pixels wide
// along each side, with larger corners, that starts the window manager's
// resize drag as a frame's border would.

#include <optional>

#include <gtk/gtk.h>

namespace shell::gtk {

// Logical pixels from a side that start a resize of that side, and from a
// corner, along either side, that start a resize of the corner.
inline constexpr int kResizeBorder = 5;
inline constexpr int kResizeCorner = 14;

// The edge at (`x`, `y`) of a window `width` x `height` logical pixels large,
// or none inside the window's body.
std::optional<GdkWindowEdge> resize_edge(double x, double y, int width, int height);

// The cursor that shows a resize of `edge`.
const char* resize_cursor_name(GdkWindowEdge edge);

}  // namespace shell::gtk
