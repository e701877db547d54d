/*
 * Answers where windows, monitors and the pointer are, and which resize edge a point falls on. GTK
 * reports logical pixels; monitors and the pointer are scaled to physical ones here, while window
 * frames, requests and resize edges stay logical. AskedGeometry bridges the time between a request
 * and its effect: ask_position() and ask_size() store it, over() lays it on the shown frame, and
 * answer() drops it when a configure event settles it.
 */
#include "shell/gtk/screen_geometry.h"

// Xlib defines Status as a macro: nothing that uses shell::Status may come after.
#include <gdk/gdkx.h>

namespace shell::gtk {
namespace {

// Scales origin and size alike: a 1920x1080 logical area at (1920, 0) with scale 2 becomes
// 3840x2160 at (3840, 0).
Monitor physical(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return Monitor{
      PhysicalPosition{area.x * scale, area.y * scale},
      PhysicalSize{static_cast<std::uint32_t>(area.width * scale), static_cast<std::uint32_t>(area.height * scale)},
      static_cast<double>(scale)};
}

// `asked` must hold a value. With (300, 200) asked and (100, 100) before, an event still at (100,
// 100) leaves the request open, while (120, 100) settles it although it is not what was asked.
// Without a `before`, the first event settles it.
bool answered(const std::optional<GdkPoint>& asked, const std::optional<GdkPoint>& before, GdkPoint now) {
  const bool shows_request = asked->x == now.x && asked->y == now.y;
  const bool changed = !before || before->x != now.x || before->y != now.y;
  return shows_request || changed;
}

std::optional<GdkPoint> position_of(const std::optional<GdkRectangle>& box) {
  if (!box) return std::nullopt;
  return GdkPoint{box->x, box->y};
}

// Packs width into x and height into y, so that answered() can compare sizes as it does positions.
std::optional<GdkPoint> size_of(const std::optional<GdkRectangle>& box) {
  if (!box) return std::nullopt;
  return GdkPoint{box->width, box->height};
}

// -1 near the start of a side, 1 near its end, 0 elsewhere, for a band of `reach`.
int side(double position, int length, int reach) {
  // The start is tested first, so it wins where a short side makes both bands overlap.
  if (position < reach) return -1;
  if (position >= length - reach) return 1;
  return 0;
}

}  // namespace

GdkRectangle outer_frame(GtkWindow* window) {
  GdkRectangle frame{};
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  // A window can be realized without being mapped; its GdkWindow then exists but is not on screen,
  // so GTK's own position and size are used instead.
  if (shown != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window))) {
    gdk_window_get_frame_extents(shown, &frame);
    return frame;
  }
  gtk_window_get_position(window, &frame.x, &frame.y);
  gtk_window_get_size(window, &frame.width, &frame.height);
  return frame;
}

std::optional<Monitor> monitor_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = nullptr;
  if (shown != nullptr) {
    monitor = gdk_display_get_monitor_at_window(display, shown);
  } else {
    // Without a GdkWindow, the top left corner of the planned frame picks the monitor.
    const GdkRectangle frame = outer_frame(window);
    monitor = gdk_display_get_monitor_at_point(display, frame.x, frame.y);
  }
  if (monitor == nullptr) return std::nullopt;
  return physical(monitor);
}

std::optional<CursorPosition> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // The scale comes from the monitor under the pointer, or is 1 when none is found: (100, 50) at
  // scale 2 gives (200, 100).
  const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
  return CursorPosition{static_cast<double>(x) * scale, static_cast<double>(y) * scale};
}

std::optional<std::uintptr_t> x11_window_id(GtkWindow* window) {
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  // The type check keeps the X11 call away from windows of other backends, such as Wayland, which
  // have no such id.
  if (shown == nullptr || !GDK_IS_X11_WINDOW(shown)) return std::nullopt;
  return static_cast<std::uintptr_t>(GDK_WINDOW_XID(shown));
}

guint32 current_event_time(GtkWindow* window) {
  const guint32 time = gtk_get_current_event_time();
  if (time != GDK_CURRENT_TIME) return time;
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  // Outside an event GTK has no time to give, so the X server is asked, which costs a round trip.
  if (shown != nullptr && GDK_IS_X11_WINDOW(shown)) return gdk_x11_get_server_time(shown);
  return GDK_CURRENT_TIME;
}

void AskedGeometry::ask_position(int x, int y) { position_ = GdkPoint{x, y}; }

void AskedGeometry::ask_size(int width, int height) { size_ = GdkPoint{width, height}; }

void AskedGeometry::answer(const std::optional<GdkRectangle>& before, const GdkRectangle& now) {
  // Position and size are settled separately: an event that only moves the window leaves a pending
  // size in place.
  if (position_ && answered(position_, position_of(before), GdkPoint{now.x, now.y})) position_.reset();
  if (size_ && answered(size_, size_of(before), GdkPoint{now.width, now.height})) size_.reset();
}

GdkRectangle AskedGeometry::over(GdkRectangle shown) const {
  if (position_) {
    shown.x = position_->x;
    shown.y = position_->y;
  }
  if (size_) {
    shown.width = size_->x;
    shown.height = size_->y;
  }
  return shown;
}

std::optional<GdkWindowEdge> resize_edge(double x, double y, int width, int height) {
  const int horizontal = side(x, width, kResizeBorder);
  const int vertical = side(y, height, kResizeBorder);
  // The narrow border decides first, so a point 10 pixels from both sides is body even though it
  // lies within the corner reach.
  if (horizontal == 0 && vertical == 0) return std::nullopt;
  // On a border, the corner reaches further along it.
  const int corner_x = horizontal != 0 ? horizontal : side(x, width, kResizeCorner);
  // At (10, 2) in an 800x600 window only the top border is hit; the corner reach of 14 then makes
  // corner_x -1, and the result is the north-west corner.
  const int corner_y = vertical != 0 ? vertical : side(y, height, kResizeCorner);
  static constexpr GdkWindowEdge edges[3][3] = {
      {GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH, GDK_WINDOW_EDGE_NORTH_EAST},
      {GDK_WINDOW_EDGE_WEST, GDK_WINDOW_EDGE_WEST /* the body: never taken */, GDK_WINDOW_EDGE_EAST},
      {GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH, GDK_WINDOW_EDGE_SOUTH_EAST},
  };
  // Adding 1 turns -1, 0 and 1 into indexes 0, 1 and 2, with the vertical side as the row.
  return edges[corner_y + 1][corner_x + 1];
}

const char* resize_cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH: return "n-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
    case GDK_WINDOW_EDGE_WEST: return "w-resize";
    case GDK_WINDOW_EDGE_EAST: return "e-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
  }
  // Reached only for a value outside the enumerators above.
  return "default";
}

}  // namespace shell::gtk
