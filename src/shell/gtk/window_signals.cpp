/*
 * Connects a window's GTK and WebKit signals to handlers that turn them into events for the
 * application and, for a resize, a script event for the page. Each handler receives the window as
 * a raw pointer, and reports reach the application only while it still exists. Destruction
 * disconnects the handlers by that pointer, detaches the widgets and unregisters the window before
 * it is reported. Mouse handlers decide between the page and the resize edges by their return
 * value.
 */
#include "shell/gtk/window_signals.h"

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/page_events.h"

namespace shell::gtk {
namespace {

WebWindow& of(gpointer data) { return *static_cast<WebWindow*>(data); }

void report(WebWindow& window, WindowEventKind kind) {
  const std::shared_ptr<GtkApp> app = window.app();
  WindowEvent event(kind);
  if (app) app->report_window_event(window.shared_from_this(), event);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  of(data).request_close();
  // Keeps GTK from destroying the window by default; request_close takes over.
  return TRUE;
}

void on_destroy(GtkWidget* widget, gpointer data) {
  // Keeps the window alive through its removal from the registry, up to the final report.
  const std::shared_ptr<WebWindow> window = of(data).shared_from_this();
  g_signal_handlers_disconnect_by_data(window->web_view(), data);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->web_view()), data);
  // With the handlers gone from all three objects, no later signal can arrive with this pointer.
  g_signal_handlers_disconnect_by_data(widget, data);
  window->detach();
  if (const std::shared_ptr<GtkApp> app = window->app(); app) app->windows().remove(*window);
  report(*window, WindowEventKind::Destroyed);
}

// Tells the page its window's new size, in physical pixels.
void send_resized(WebWindow& window, const GdkEventConfigure& event) {
  // The event's size is in logical pixels: 500 by 300 at scale 2 is sent as 1000 by 600.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
  window.run_script(
      event_script("window-resized", Json{{"width", event.width * scale}, {"height", event.height * scale}}));
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  WebWindow& window = of(data);
  const auto change = window.note_geometry(GdkRectangle{event->x, event->y, event->width, event->height});
  if (change.resized) {
    send_resized(window, *event);
    report(window, WindowEventKind::Resized);
  }
  if (change.moved) report(window, WindowEventKind::Moved);
  // FALSE lets GTK go on with its own handling of the event.
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  report(of(data), WindowEventKind::Focused);
  return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent stage, gpointer data) {
  // Only the two ends of a load are reported, not a redirect or commit.
  if (stage != WEBKIT_LOAD_STARTED && stage != WEBKIT_LOAD_FINISHED) return;
  WebWindow& window = of(data);
  const std::shared_ptr<GtkApp> app = window.app();
  if (!app) return;
  const char* uri = webkit_web_view_get_uri(view);
  app->report_page_load(window.shared_from_this(),
                        PageLoadEvent{stage == WEBKIT_LOAD_STARTED ? PageLoadStage::Started : PageLoadStage::Finished,
                                      uri != nullptr ? uri : ""});
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  WebWindow& window = of(data);
  const ButtonPress press{event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                          event->time};
  // Every press is noted, even one that starts no resize, because a move drag begins from a noted
  // press.
  window.note_button_press(press);
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
  const std::optional<GdkWindowEdge> edge = window.resize_edge_at(event->x, event->y);
  if (!edge) return FALSE;
  gtk_window_begin_resize_drag(window.gtk_window(), *edge, static_cast<gint>(press.button), press.root_x, press.root_y,
                               press.time);
  // The window manager now drives the resize, so the page must not see the press.
  return TRUE;
}

// Over a resize edge the edge's cursor shows and the page hears nothing.
gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  WebWindow& window = of(data);
  const std::optional<GdkWindowEdge> edge = window.resize_edge_at(event->x, event->y);
  // The call is made with or without an edge, so the cursor follows the pointer off an edge too.
  window.show_resize_cursor(edge);
  return edge ? TRUE : FALSE;
}

}  // namespace

// Reads both widgets from the window, so it must follow their attachment. Calling it twice would
// connect each handler twice and double the reports.
void connect_window_signals(WebWindow& window) {
  gpointer data = &window;
  GtkWidget* widget = GTK_WIDGET(window.gtk_window());
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), data);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), data);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), data);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus_in), data);
  g_signal_connect(window.web_view(), "load-changed", G_CALLBACK(on_load_changed), data);
  g_signal_connect(window.web_view(), "button-press-event", G_CALLBACK(on_button_press), data);
  g_signal_connect(window.web_view(), "motion-notify-event", G_CALLBACK(on_motion), data);
}

}  // namespace shell::gtk
