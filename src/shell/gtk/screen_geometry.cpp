#include "shell/gtk/screen_geometry.h"

// Xlib defines Status as a macro: nothing that uses shell::Status may come after.
#include <gdk/gdkx.h>

namespace shell::gtk {
namespace {

Monitor physical(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return Monitor{
      PhysicalPosition{area.x * scale, area.y * scale},
      PhysicalSize{static_cast<std::uint32_t>(area.width * scale), static_cast<std::uint32_t>(area.height * scale)},
      static_cast<double>(scale)};
}

}  // namespace

GdkRectangle outer_frame(GtkWindow* window) {
  GdkRectangle frame{};
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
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
  const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
  return CursorPosition{static_cast<double>(x) * scale, static_cast<double>(y) * scale};
}

std::optional<std::uintptr_t> x11_window_id(GtkWindow* window) {
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  if (shown == nullptr || !GDK_IS_X11_WINDOW(shown)) return std::nullopt;
  return static_cast<std::uintptr_t>(GDK_WINDOW_XID(shown));
}

guint32 current_event_time(GtkWindow* window) {
  const guint32 time = gtk_get_current_event_time();
  if (time != GDK_CURRENT_TIME) return time;
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  if (shown != nullptr && GDK_IS_X11_WINDOW(shown)) return gdk_x11_get_server_time(shown);
  return GDK_CURRENT_TIME;
}

}  // namespace shell::gtk
