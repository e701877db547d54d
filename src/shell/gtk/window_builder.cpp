// Builds a window from its configuration (build_web_window in web_window.h)
// and wires what its widgets report: close requests, destruction, size and
// position changes, focus, page loads and the mouse presses a move drag
// starts from.
#include <cmath>

#include "shell/gtk/gtk_app.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/tray_icon.h"
#include "shell/gtk/window_background.h"

namespace shell::gtk {
namespace {

// The pointer is the user data given to g_signal_connect and holds no reference, so it is valid
// only while something else owns the window. on_destroy ends the handlers' use of it.
WebWindow& of(gpointer data) { return *static_cast<WebWindow*>(data); }

// Does nothing once the application is gone. shared_from_this needs a window owned by a
// shared_ptr, as build_web_window makes it.
void report(WebWindow& window, WindowEventKind kind) {
  const std::shared_ptr<GtkApp> app = window.app();
  WindowEvent event(kind);
  if (app) app->report_window_event(window.shared_from_this(), event);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  of(data).request_close();
  // TRUE stops GTK's default handling, which would destroy the window at once; what happens next
  // is left to request_close.
  return TRUE;
}

void on_destroy(GtkWidget* widget, gpointer data) {
  // This strong reference must outlive the handler: the registry may hold the last other one, and
  // the window is still needed for the report after its removal.
  const std::shared_ptr<WebWindow> window = of(data).shared_from_this();
  // Matching by the data pointer also ends handlers connected elsewhere with the same pointer. It
  // comes before detach because the view is looked up through the window.
  g_signal_handlers_disconnect_by_data(window->web_view(), data);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->web_view()), data);
  g_signal_handlers_disconnect_by_data(widget, data);
  window->detach();
  // The window leaves the registry before the report, so whoever hears of the destruction finds
  // the label free.
  if (const std::shared_ptr<GtkApp> app = window->app(); app) app->windows().remove(*window);
  report(*window, WindowEventKind::Destroyed);
}

// Tells the page its window's new size, in physical pixels.
void send_resized(WebWindow& window, const GdkEventConfigure& event) {
  // GTK gives sizes in logical pixels and an integer scale: at scale 2, an event of 800 by 600
  // reaches the page as 1600 by 1200.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
  window.run_script(
      event_script("window-resized", Json{{"width", event.width * scale}, {"height", event.height * scale}}));
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  WebWindow& window = of(data);
  // GTK sends this event for moves and resizes alike, so the noted geometry decides which reports
  // follow; one event can cause both.
  const auto change = window.note_geometry(GdkRectangle{event->x, event->y, event->width, event->height});
  if (change.resized) {
    send_resized(window, *event);
    report(window, WindowEventKind::Resized);
  }
  if (change.moved) report(window, WindowEventKind::Moved);
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  report(of(data), WindowEventKind::Focused);
  return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent stage, gpointer data) {
  // The redirected and committed stages in between are not reported.
  if (stage != WEBKIT_LOAD_STARTED && stage != WEBKIT_LOAD_FINISHED) return;
  WebWindow& window = of(data);
  const std::shared_ptr<GtkApp> app = window.app();
  if (!app) return;
  const char* uri = webkit_web_view_get_uri(view);
  app->report_page_load(window.shared_from_this(),
                        PageLoadEvent{stage == WEBKIT_LOAD_STARTED ? PageLoadStage::Started : PageLoadStage::Finished,
                                      uri != nullptr ? uri : ""});
}

// A lost page would leave its window blank or frozen: the program hears of
// it and the page loads again, in a new web process.
void lose_page(WebWindow& window) {
  // The program hears of the loss before the new load begins.
  report(window, WindowEventKind::PageLost);
  window.load_page_again();
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  // A process ended through WebKit's API was ended on request, so it counts as no loss.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) lose_page(of(data));
}

// On a busy machine WebKit may end the page's web process while the page
// loads and drop the page without a word; the view is then left without an
// address. Every load the shell asks for sets one at once.
void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr || uri[0] == '\0') lose_page(of(data));
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  WebWindow& window = of(data);
  // The drag call takes whole root coordinates, so fractions are cut: 10.9 becomes 10.
  const ButtonPress press{event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                          event->time};
  // Noted before the filters below, so presses of other buttons and double clicks are recorded
  // too.
  window.note_button_press(press);
  // GDK reports a double click as an extra event of another type; only the plain press may start a
  // resize. FALSE passes the event on to the page.
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
  // The edge test uses the event's own coordinates, while the drag below uses root ones.
  const std::optional<GdkWindowEdge> edge = window.resize_edge_at(event->x, event->y);
  if (!edge) return FALSE;
  gtk_window_begin_resize_drag(window.gtk_window(), *edge, static_cast<gint>(press.button), press.root_x, press.root_y,
                               press.time);
  return TRUE;
}

// Over a resize edge the edge's cursor shows and the page hears nothing.
gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  WebWindow& window = of(data);
  const std::optional<GdkWindowEdge> edge = window.resize_edge_at(event->x, event->y);
  // Also called without an edge, so that the cursor can change back when the pointer leaves one.
  window.show_resize_cursor(edge);
  return edge ? TRUE : FALSE;
}

// Loop thread, once the widgets are attached.
void connect_window_signals(WebWindow& window) {
  gpointer data = &window;
  GtkWidget* widget = GTK_WIDGET(window.gtk_window());
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), data);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), data);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), data);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus_in), data);
  g_signal_connect(window.web_view(), "load-changed", G_CALLBACK(on_load_changed), data);
  g_signal_connect(window.web_view(), "web-process-terminated", G_CALLBACK(on_web_process_terminated), data);
  g_signal_connect(window.web_view(), "notify::uri", G_CALLBACK(on_uri_changed), data);
  // Handlers connected this way run before the view's own, so TRUE from them keeps the mouse event
  // from the page.
  g_signal_connect(window.web_view(), "button-press-event", G_CALLBACK(on_button_press), data);
  g_signal_connect(window.web_view(), "motion-notify-event", G_CALLBACK(on_motion), data);
}

// Rounds to the nearest pixel, halves away from zero: 800.5 gives 801.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// NaN fails each comparison and is refused as well. The upper bound keeps the rounded size within
// an int.
bool valid_size(LogicalSize size) {
  return size.width >= 1 && size.height >= 1 && size.width <= 1e6 && size.height <= 1e6;
}

// Shares the web process of a window that exists already.
WebKitWebView* related_view(GtkApp& app) {
  // Works on a copy of the list, so the registry's lock is not held here. The window being built
  // is not yet in it.
  for (const auto& window : app.windows().all()) {
    if (window->web_view() != nullptr) return window->web_view();
  }
  return nullptr;
}

void make_transparent(GtkWidget* window, WebKitWebView* view) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  // The visual must be set before the window is realized, so this runs ahead of show. A screen
  // without an RGBA visual leaves the window's visual as it was.
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen); visual != nullptr) gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

void apply_size(WebWindow& web_window, const WindowConfig& config) {
  const int width = pixels(config.inner_size.width);
  const int height = pixels(config.inner_size.height);
  gtk_window_set_default_size(web_window.gtk_window(), width, height);
  if (!config.resizable) {
    web_window.fix_size(width, height);
  } else if (config.min_inner_size) {
    // The minimum is set on the view, so it bounds the page's area and not the title bar. A window
    // of fixed size ignores it.
    gtk_widget_set_size_request(GTK_WIDGET(web_window.web_view()), pixels(config.min_inner_size->width),
                                pixels(config.min_inner_size->height));
  }
}

void apply_settings(GtkApp& app, WebWindow& web_window, const WindowConfig& config) {
  GtkWindow* window = web_window.gtk_window();
  gtk_window_set_title(window, config.title.c_str());
  apply_size(web_window, config);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window, config.decorations);
  // Without decorations there is no frame to drag, so the edges that on_button_press and on_motion
  // ask for take its place.
  if (!config.decorations && config.resizable) web_window.give_resize_edges();
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_focus_on_map(window, config.focused);
  web_window.keep_above(config.always_on_top);
  // Transparency wins: a configured background is then ignored.
  if (config.transparent) {
    make_transparent(GTK_WIDGET(window), web_window.web_view());
  } else if (config.background) {
    paint_theme_background(web_window, *config.background);
  }
  if (const auto& icon = app.config().default_window_icon; icon) {
    if (Result<GdkPixbuf*> pixbuf = pixbuf_of(*icon); pixbuf) {
      gtk_window_set_icon(window, pixbuf.value());
      // The window keeps its own reference to the icon; this drops the one made here. An icon that
      // cannot be converted is skipped without failing the build.
      g_object_unref(pixbuf.value());
    }
  }
}

// A visible window shows once its page has loaded.
void show(WebWindow& web_window, const WindowConfig& config) {
  if (config.visible) {
    show_once_loaded(web_window);
  } else {
    // Realizing creates the native window without putting it on screen.
    gtk_widget_realize(GTK_WIDGET(web_window.gtk_window()));
  }
}

}  // namespace

Result<WindowHandle> build_web_window(GtkApp& app, const WindowConfig& config) {
  // All checks come before the first widget is made, so a refusal leaves nothing to undo.
  if (app.web_context().get() == nullptr) return Error{"the application has ended"};
  if (config.label.empty()) return Error{"a window needs a label"};
  if (app.windows().find(config.label)) return Error{"a window with label `" + config.label + "` already exists"};
  if (!valid_size(config.inner_size)) return Error{"window `" + config.label + "`: invalid inner size"};

  auto web_window = std::make_shared<WebWindow>(config.label, app.weak_from_this());
  WebKitWebView* view = create_page_view(app, *web_window, related_view(app));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The settings and signals below reach the widgets through the window object, so they must be
  // attached first.
  web_window->attach(GTK_WINDOW(window), view);
  apply_settings(app, *web_window, config);
  connect_window_signals(*web_window);
  app.windows().add(web_window);

  // Showing a GTK window does not show its children, so the view is shown by itself.
  gtk_widget_show(GTK_WIDGET(view));
  show(*web_window, config);
  // Loading comes last, so that the signal handlers and the wait for the page are in place before
  // the first load event.
  web_window->load_page(page_uri(config.url));
  return WindowHandle(web_window);
}

}  // namespace shell::gtk
