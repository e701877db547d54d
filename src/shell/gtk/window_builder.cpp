#include "shell/gtk/window_builder.h"

#include <cmath>

#include "shell/gtk/page_channel.h"
#include "shell/gtk/page_uri.h"
#include "shell/gtk/pixbuf.h"
#include "shell/gtk/window_background.h"
#include "shell/gtk/window_signals.h"

namespace shell::gtk {
namespace {

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

bool valid_size(LogicalSize size) {
  return size.width >= 1 && size.height >= 1 && size.width <= 1e6 && size.height <= 1e6;
}

// Shares the web process of a window that exists already.
WebKitWebView* related_view(GtkApp& app) {
  for (const auto& window : app.windows().all()) {
    if (window->web_view() != nullptr) return window->web_view();
  }
  return nullptr;
}

void make_transparent(GtkWidget* window, WebKitWebView* view) {
  GdkScreen* screen = gtk_widget_get_screen(window);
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
  if (!config.decorations && config.resizable) web_window.give_resize_edges();
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_focus_on_map(window, config.focused);
  web_window.keep_above(config.always_on_top);
  if (config.transparent) {
    make_transparent(GTK_WIDGET(window), web_window.web_view());
  } else if (config.background) {
    paint_theme_background(web_window, *config.background);
  }
  if (const auto& icon = app.config().default_window_icon; icon) {
    if (Result<GdkPixbuf*> pixbuf = pixbuf_of(*icon); pixbuf) {
      gtk_window_set_icon(window, pixbuf.value());
      g_object_unref(pixbuf.value());
    }
  }
}

// A visible window shows once its page has loaded.
void show(WebWindow& web_window, const WindowConfig& config) {
  if (config.visible) {
    show_once_loaded(web_window);
  } else {
    gtk_widget_realize(GTK_WIDGET(web_window.gtk_window()));
  }
}

}  // namespace

Result<WindowHandle> build_web_window(GtkApp& app, const WindowConfig& config) {
  if (app.web_context().get() == nullptr) return Error{"the application has ended"};
  if (config.label.empty()) return Error{"a window needs a label"};
  if (app.windows().find(config.label)) return Error{"a window with label `" + config.label + "` already exists"};
  if (!valid_size(config.inner_size)) return Error{"window `" + config.label + "`: invalid inner size"};

  auto web_window = std::make_shared<WebWindow>(config.label, app.weak_from_this());
  WebKitWebView* view = create_page_view(app, *web_window, related_view(app));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  web_window->attach(GTK_WINDOW(window), view);
  apply_settings(app, *web_window, config);
  connect_window_signals(*web_window);
  app.windows().add(web_window);

  gtk_widget_show(GTK_WIDGET(view));
  show(*web_window, config);
  webkit_web_view_load_uri(view, page_uri(config.url).c_str());
  return WindowHandle(web_window);
}

}  // namespace shell::gtk
