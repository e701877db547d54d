/*
 * Keeps the last requested position and size apart, each until a configure event answers it, and
 * lays those still pending over the geometry the window shows.
 */
#include "shell/gtk/asked_geometry.h"

namespace shell::gtk {
namespace {

// Needs a pending request, as `asked` is read unchecked. With 100,50 asked, a move from 0,0 to
// 30,40 answers it too; staying at 0,0 does not. Without `before`, any geometry counts as a
// change.
bool answered(const std::optional<GdkPoint>& asked, const std::optional<GdkPoint>& before, GdkPoint now) {
  const bool shows_request = asked->x == now.x && asked->y == now.y;
  const bool changed = !before || before->x != now.x || before->y != now.y;
  return shows_request || changed;
}

std::optional<GdkPoint> position_of(const std::optional<GdkRectangle>& box) {
  if (!box) return std::nullopt;
  return GdkPoint{box->x, box->y};
}

std::optional<GdkPoint> size_of(const std::optional<GdkRectangle>& box) {
  if (!box) return std::nullopt;
  return GdkPoint{box->width, box->height};
}

}  // namespace

void AskedGeometry::ask_position(int x, int y) { position_ = GdkPoint{x, y}; }

void AskedGeometry::ask_size(int width, int height) { size_ = GdkPoint{width, height}; }

void AskedGeometry::answer(const std::optional<GdkRectangle>& before, const GdkRectangle& now) {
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

}  // namespace shell::gtk
