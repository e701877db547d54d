#pragma once
// The geometry of GTK windows on the screen: windows, monitors and the
// pointer in physical pixels (GTK's logical pixels times the scale factor),
// X11 facts, the geometry asked of a window but not shown yet, and the resize
// edges of a window without a frame. Loop thread only.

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

// The size and position last asked of a window that no configure event has
// answered yet. GTK and the window manager carry a move or a resize out some
// time after the request, so until then the window reports what it was asked.
class AskedGeometry {
 public:
  // Logical pixels.
  void ask_position(int x, int y);
  void ask_size(int width, int height);

  // A configure event moved the window from `before` (none for its first) to
  // `now`. A request is answered once the window shows it, or once that
  // aspect changed at all: the window manager may place a window elsewhere.
  void answer(const std::optional<GdkRectangle>& before, const GdkRectangle& now);

  // `shown` with the pending requests in place of what they will change.
  GdkRectangle over(GdkRectangle shown) const;

 private:
  std::optional<GdkPoint> position_;
  std::optional<GdkPoint> size_;  // x: width, y: height
};

// The resize edges of a window without a frame: a band a few pixels wide
// along each side, with larger corners, that starts the window manager's
// resize drag as a frame's border would.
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
