#pragma once
// A window of the GTK backend: a GtkWindow holding one WebKitWebView. Every
// Window operation may be called from any thread and is carried out on the
// loop thread; the page-only operations run there already. Also the building
// of a window (window_builder.cpp) and the application's windows by label.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app.h"
#include "shell/gtk/screen_geometry.h"
#include "shell/window.h"

namespace shell::gtk {

class GtkApp;

// Where the latest press of a mouse button in the page happened, for a move drag.
struct ButtonPress {
  guint button = 0;
  gint root_x = 0;
  gint root_y = 0;
  guint32 time = 0;
};

class WebWindow final : public Window, public std::enable_shared_from_this<WebWindow> {
 public:
  WebWindow(std::string label, std::weak_ptr<GtkApp> app);

  // Loop thread: the widgets, attached once by the window builder and
  // detached when the window is destroyed.
  void attach(GtkWindow* window, WebKitWebView* view);
  void detach();
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  std::shared_ptr<GtkApp> app() const { return app_.lock(); }

  std::string label() const override { return label_; }
  Status show() override;
  Status hide() override;
  Status unminimize() override;
  Status set_focus() override;
  Result<bool> is_visible() override;
  Result<bool> is_always_on_top() override;
  Status set_always_on_top(bool on_top) override;
  Status set_skip_taskbar(bool skip) override;
  Status destroy() override;
  std::optional<NativeWindowHandle> native_handle() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalPosition> outer_position() override;
  Result<double> scale_factor() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Status set_size(LogicalSize size) override;
  Status set_position(PhysicalPosition position) override;
  Status eval(std::string_view script) override;

  // Loop thread.
  void set_visible(bool visible);
  // A window to be shown once its page has loaded; a show or hide before then
  // takes the place of that first show.
  void await_first_show() { first_show_pending_ = true; }
  bool first_show_pending() const { return first_show_pending_; }
  void keep_above(bool on_top);
  // Keeps the window at `width` x `height` logical pixels: the user cannot
  // resize it, and set_size changes it to any size, smaller ones included.
  void fix_size(int width, int height);
  // Loop thread: what only the window's own page asks for.
  void minimize();
  void toggle_maximize();
  bool is_maximized() const;
  // A close request: the program's window-event handler may keep the window;
  // otherwise it is destroyed.
  void request_close();
  void start_dragging();
  // A window without a frame that the user may resize gets resize edges.
  void give_resize_edges() { resize_edges_ = true; }
  // The resize edge at (x, y) in the window, when it has resize edges and is not maximized.
  std::optional<GdkWindowEdge> resize_edge_at(double x, double y) const;
  // Shows the resize cursor of `edge`, or the page's own cursor for none.
  void show_resize_cursor(std::optional<GdkWindowEdge> edge);
  void note_button_press(const ButtonPress& press) { last_press_ = press; }
  // Remembers the window's latest geometry (logical pixels), which answers
  // the size and position asked of it; whether its size and whether its
  // position changed.
  struct GeometryChange {
    bool resized;
    bool moved;
  };
  GeometryChange note_geometry(const GdkRectangle& geometry);
  // Runs `script` in the page without waiting.
  void run_script(std::string_view script);
  // Loads the window's page, `uri`, and remembers it for load_page_again.
  void load_page(std::string uri);
  void load_page_again();

 private:
  struct Done {};
  template <typename T>
  Result<T> on_loop(std::function<Result<T>(WebWindow&)> operation);
  Status act(std::function<void(WebWindow&)> action);
  // Posts `action` without waiting for it.
  Status post(std::function<void(WebWindow&)> action);
  std::string destroyed_message() const;

  const std::string label_;
  const std::weak_ptr<GtkApp> app_;
  std::atomic<bool> destroyed_{false};
  // Loop thread only.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool always_on_top_ = false;
  ButtonPress last_press_;
  std::optional<GdkRectangle> geometry_;
  AskedGeometry asked_;
  bool fixed_size_ = false;
  bool resize_edges_ = false;
  bool first_show_pending_ = false;
  std::optional<GdkWindowEdge> cursor_edge_;
  std::string page_uri_;
};

// The application's windows by label; read from any thread.
class WindowRegistry {
 public:
  // False when the label is taken.
  bool add(const std::shared_ptr<WebWindow>& window);
  // Removes `window` when it is still the one under its label.
  void remove(const WebWindow& window);
  std::shared_ptr<WebWindow> find(std::string_view label) const;
  std::vector<std::shared_ptr<WebWindow>> all() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;  // guarded by mutex_
};

// Loop thread. Builds a window from its configuration: the GtkWindow, its web
// view with the page API, the signal wiring, and the page load.
Result<WindowHandle> build_web_window(GtkApp& app, const WindowConfig& config);

}  // namespace shell::gtk
