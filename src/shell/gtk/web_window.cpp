/*
 * Carries window operations from the calling thread to the loop thread and works the GTK and
 * WebKit widgets there. Operations that wait for their outcome go through on_loop, directly or by
 * way of act, while destroy and eval go through post and return once queued. The widget pointers
 * are set by attach and cleared by detach, and queued work tests them when it runs, because the
 * window may have gone in the meantime. WindowRegistry keeps the windows by label under its own
 * lock.
 */
#include "shell/gtk/web_window.h"

#include <cmath>

#include "shell/gtk/gtk_app.h"

namespace shell::gtk {

WebWindow::WebWindow(std::string label, std::weak_ptr<GtkApp> app) : label_(std::move(label)), app_(std::move(app)) {}

void WebWindow::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
}

void WebWindow::detach() {
  // Atomic because post reads it on the caller's thread; the widget pointers below may be touched
  // on the loop thread only.
  destroyed_.store(true);
  window_ = nullptr;
  view_ = nullptr;
}

std::string WebWindow::destroyed_message() const { return "window `" + label_ + "` is destroyed"; }

template <typename T>
Result<T> WebWindow::on_loop(std::function<Result<T>(WebWindow&)> operation) {
  const std::shared_ptr<GtkApp> app = app_.lock();
  if (!app) return Error{"the application has ended"};
  // The captured shared_ptr keeps this object alive until the operation has run. window_ is tested
  // inside, on the loop thread, because the window can be destroyed between the call and its turn
  // there.
  return run_on_event_loop<T>(*app, [self = shared_from_this(), operation = std::move(operation)]() -> Result<T> {
    if (self->window_ == nullptr) return Error{self->destroyed_message()};
    return operation(*self);
  });
}

Status WebWindow::act(std::function<void(WebWindow&)> action) {
  // Done is an empty value that lets an action without a result share on_loop, including its
  // errors for an ended application and a destroyed window.
  Result<Done> done = on_loop<Done>([action = std::move(action)](WebWindow& self) -> Result<Done> {
    action(self);
    return Done{};
  });
  if (!done) return Error{done.error()};
  return {};
}

Status WebWindow::post(std::function<void(WebWindow&)> action) {
  // Refuses early what is already known to be pointless. A window destroyed after this test makes
  // the queued action do nothing, so success here means queued, not carried out.
  if (destroyed_.load()) return Error{destroyed_message()};
  const std::shared_ptr<GtkApp> app = app_.lock();
  if (!app) return Error{"the application has ended"};
  return app->post([self = shared_from_this(), action = std::move(action)] {
    if (self->window_ != nullptr) action(*self);
  });
}

Status WebWindow::show() {
  return act([](WebWindow& self) { self.set_visible(true); });
}

Status WebWindow::hide() {
  return act([](WebWindow& self) { self.set_visible(false); });
}

Status WebWindow::unminimize() {
  return act([](WebWindow& self) { gtk_window_deiconify(self.window_); });
}

Status WebWindow::set_focus() {
  // The event time goes along because a window manager may refuse focus to a request that looks
  // older than the user's latest action.
  return act([](WebWindow& self) { gtk_window_present_with_time(self.window_, current_event_time(self.window_)); });
}

Result<bool> WebWindow::is_visible() {
  // This is the widget's show flag: a minimized window, or one covered by others, still counts as
  // visible.
  return on_loop<bool>(
      [](WebWindow& self) -> Result<bool> { return gtk_widget_get_visible(GTK_WIDGET(self.window_)) != 0; });
}

Result<bool> WebWindow::is_always_on_top() {
  // Gives the value last passed to keep_above, not the state the window manager actually granted.
  return on_loop<bool>([](WebWindow& self) -> Result<bool> { return self.always_on_top_; });
}

Status WebWindow::set_always_on_top(bool on_top) {
  return act([on_top](WebWindow& self) { self.keep_above(on_top); });
}

Status WebWindow::set_skip_taskbar(bool skip) {
  return act([skip](WebWindow& self) { gtk_window_set_skip_taskbar_hint(self.window_, skip); });
}

Status WebWindow::destroy() {
  return post([](WebWindow& self) { gtk_widget_destroy(GTK_WIDGET(self.window_)); });
}

std::optional<NativeWindowHandle> WebWindow::native_handle() {
  Result<NativeWindowHandle> handle = on_loop<NativeWindowHandle>([](WebWindow& self) -> Result<NativeWindowHandle> {
    const std::optional<std::uintptr_t> id = x11_window_id(self.window_);
    if (!id) return Error{"the window has no X11 window"};
    return *id;
  });
  // An ended application, a destroyed window and a window without an X11 id all become "no handle"
  // here.
  if (!handle) return std::nullopt;
  return handle.value();
}

Result<PhysicalSize> WebWindow::outer_size() {
  return on_loop<PhysicalSize>([](WebWindow& self) -> Result<PhysicalSize> {
    // set_size and set_position record their requests in asked_, so the frame is passed through it
    // before being reported.
    const GdkRectangle frame = self.asked_.over(outer_frame(self.window_));
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(self.window_));
    // GTK measures in logical pixels: 800x600 at scale 2 is reported as 1600x1200. Negative values
    // are raised to 0 first, since the unsigned cast would turn -1 into 4294967295.
    return PhysicalSize{static_cast<std::uint32_t>(std::max(0, frame.width * scale)),
                        static_cast<std::uint32_t>(std::max(0, frame.height * scale))};
  });
}

Result<PhysicalPosition> WebWindow::outer_position() {
  return on_loop<PhysicalPosition>([](WebWindow& self) -> Result<PhysicalPosition> {
    const GdkRectangle frame = self.asked_.over(outer_frame(self.window_));
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(self.window_));
    return PhysicalPosition{frame.x * scale, frame.y * scale};
  });
}

Result<double> WebWindow::scale_factor() {
  return on_loop<double>([](WebWindow& self) -> Result<double> {
    return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(self.window_)));
  });
}

Result<std::optional<Monitor>> WebWindow::current_monitor() {
  return on_loop<std::optional<Monitor>>(
      [](WebWindow& self) -> Result<std::optional<Monitor>> { return monitor_of(self.window_); });
}

Status WebWindow::set_size(LogicalSize size) {
  // Written as a negated "in range" test so that NaN, for which every comparison is false, is
  // refused too. The upper limit keeps the rounded values within int.
  if (!(size.width >= 1 && size.height >= 1 && size.width <= 1e6 && size.height <= 1e6)) {
    return Error{"invalid window size"};
  }
  return act([size](WebWindow& self) {
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    // The hints must change before the resize: GTK holds a resize within them, so a window fixed
    // at 800x600 could not become 400x300.
    if (self.fixed_size_) self.fix_size(width, height);
    gtk_window_resize(self.window_, width, height);
    self.asked_.ask_size(width, height);
  });
}

Status WebWindow::set_position(PhysicalPosition position) {
  return act([position](WebWindow& self) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(self.window_));
    // Integer division drops the remainder: physical x 101 at scale 2 becomes logical 50, which is
    // physical 100.
    const int x = position.x / scale;
    const int y = position.y / scale;
    gtk_window_move(self.window_, x, y);
    // GTK applies a move of a hidden window only at its first show.
    GdkWindow* hidden = gtk_widget_get_window(GTK_WIDGET(self.window_));
    // The GdkWindow is null until the widget is realized; before that there is only GTK's own
    // record of the move.
    if (hidden != nullptr && !gtk_widget_get_mapped(GTK_WIDGET(self.window_))) gdk_window_move(hidden, x, y);
    self.asked_.ask_position(x, y);
  });
}

Status WebWindow::eval(std::string_view script) {
  // The script is copied because the action may run after the caller's string has gone.
  return post([text = std::string(script)](WebWindow& self) { self.run_script(text); });
}

void WebWindow::run_script(std::string_view script) {
  const std::shared_ptr<GtkApp> app = app_.lock();
  if (!app) return;
  RunningScripts::run(app->running_scripts(), view_, script);
}

void WebWindow::load_page(std::string uri) {
  page_uri_ = std::move(uri);
  load_page_again();
}

void WebWindow::load_page_again() {
  if (view_ != nullptr) webkit_web_view_load_uri(view_, page_uri_.c_str());
}

void WebWindow::set_visible(bool visible) {
  first_show_pending_ = false;
  if (visible) {
    gtk_widget_show(GTK_WIDGET(window_));
  } else {
    gtk_widget_hide(GTK_WIDGET(window_));
  }
}

void WebWindow::keep_above(bool on_top) {
  gtk_window_set_keep_above(window_, on_top);
  always_on_top_ = on_top;
}

// GTK keeps a window that is not resizable at least at its natural size, which
// the page's content holds at the window's current size; fixed hints do not.
void WebWindow::fix_size(int width, int height) {
  fixed_size_ = true;
  GdkGeometry hints{};
  // Equal minimum and maximum leave the user no size to drag to.
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void WebWindow::minimize() { gtk_window_iconify(window_); }

bool WebWindow::is_maximized() const { return gtk_window_is_maximized(window_) != 0; }

void WebWindow::toggle_maximize() {
  if (is_maximized()) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

void WebWindow::request_close() {
  const std::shared_ptr<GtkApp> app = app_.lock();
  WindowEvent event(WindowEventKind::CloseRequested);
  if (app) app->report_window_event(shared_from_this(), event);
  // With no application left nobody can prevent the close, so the window is destroyed. window_ is
  // tested after the handler, since program code run there may already have destroyed the window.
  if (!event.close_prevented() && window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

WebWindow::GeometryChange WebWindow::note_geometry(const GdkRectangle& geometry) {
  // The first geometry counts as both resized and moved. After that, going from 800x600 at (10,
  // 20) to 800x600 at (30, 20) is moved only.
  const GeometryChange change{!geometry_ || geometry_->width != geometry.width || geometry_->height != geometry.height,
                              !geometry_ || geometry_->x != geometry.x || geometry_->y != geometry.y};
  // Needs the previous geometry as well as the new one, so it has to come before the assignment.
  asked_.answer(geometry_, geometry);
  geometry_ = geometry;
  return change;
}

void WebWindow::start_dragging() {
  // Button 0 means that no press has been noted, and a move drag needs the button, root position
  // and time of a real one.
  if (last_press_.button == 0) return;
  gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_.button), last_press_.root_x, last_press_.root_y,
                             last_press_.time);
}

std::optional<GdkWindowEdge> WebWindow::resize_edge_at(double x, double y) const {
  if (!resize_edges_ || is_maximized()) return std::nullopt;
  return resize_edge(x, y, gtk_widget_get_allocated_width(GTK_WIDGET(window_)),
                     gtk_widget_get_allocated_height(GTK_WIDGET(window_)));
}

void WebWindow::show_resize_cursor(std::optional<GdkWindowEdge> edge) {
  // Pointer motion along the same edge, or away from all edges, then costs no new cursor.
  if (edge == cursor_edge_) return;
  cursor_edge_ = edge;
  GdkWindow* view = gtk_widget_get_window(GTK_WIDGET(view_));
  if (view == nullptr) return;
  if (!edge) return gdk_window_set_cursor(view, nullptr);
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(view), resize_cursor_name(*edge));
  gdk_window_set_cursor(view, cursor);
  // The GdkWindow keeps its own reference to the cursor. The lookup by name gives null when the
  // cursor theme lacks it, and a null cursor makes the window use its parent's.
  if (cursor != nullptr) g_object_unref(cursor);
}

bool WindowRegistry::add(const std::shared_ptr<WebWindow>& window) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves a window already under this label in place.
  return windows_.try_emplace(window->label(), window).second;
}

void WindowRegistry::remove(const WebWindow& window) {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(window.label());
  // The address is compared as well as the label, so removing a window that was refused by add, or
  // has since been replaced, does not drop another one of the same label.
  if (found != windows_.end() && found->second.get() == &window) windows_.erase(found);
}

std::shared_ptr<WebWindow> WindowRegistry::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(label);
  // The caller gets shared ownership, so the window object stays valid after the lock is released
  // even if it is removed at once.
  return found == windows_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<WebWindow>> WindowRegistry::all() const {
  std::lock_guard lock(mutex_);
  // A copy, so that callers can go through the windows without the lock; calling add or remove
  // while holding this non-recursive mutex would deadlock.
  std::vector<std::shared_ptr<WebWindow>> windows;
  for (const auto& [label, window] : windows_) windows.push_back(window);
  return windows;
}

}  // namespace shell::gtk
