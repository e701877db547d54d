#pragma once
// The size and position last asked of a window that no configure event has
// answered yet. GTK and the window manager carry a move or a resize out some
// time after the request, so until then the window reports what it was asked.

#include <optional>

#include <gtk/gtk.h>

namespace shell::gtk {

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

}  // namespace shell::gtk
