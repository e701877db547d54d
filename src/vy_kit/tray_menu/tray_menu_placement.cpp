/*
 * Computes the menu's corner in floating point and converts to integer pixels last, through one
 * clamping cast. Each axis is decided on its own, so the menu can shift left, move above the
 * cursor, both or neither.
 */
#include "vy_kit/tray_menu/tray_menu_placement.h"

#include <cmath>
#include <limits>

namespace vy_kit::tray_menu {
namespace {

template <typename Integer>
Integer saturating_cast(double value) {
  constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
  constexpr double highest = static_cast<double>(std::numeric_limits<Integer>::max());
  // NaN must be caught first: it fails both range comparisons below and would reach the cast,
  // which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= lowest) return std::numeric_limits<Integer>::min();
  if (value >= highest) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(value);
}

}  // namespace

Point menu_origin(shell::CursorPosition cursor, const shell::Monitor& monitor, shell::PhysicalSize menu) {
  const double scale = monitor.scale_factor;
  const double width = menu.width;
  const double height = menu.height;
  const double right = static_cast<double>(monitor.position.x) + static_cast<double>(monitor.size.width);
  const double bottom =
      static_cast<double>(monitor.position.y) + static_cast<double>(monitor.size.height) - kBottomBand * scale;
  Point origin{cursor.x, cursor.y};
  // On a 1920x1080 monitor at origin 0,0 and scale 1, a 200x300 menu at cursor 1900,1060 crosses
  // right 1920 and bottom 1032, giving x = 1920-200-4 = 1716 and y = 1060-300-8 = 752.
  if (right < cursor.x + width) origin.x = right - width - kRightGap;
  if (bottom < cursor.y + height) origin.y = cursor.y - height - kCursorGap;
  return origin;
}

shell::PhysicalSize to_physical_size(shell::LogicalSize size, double scale) {
  return {to_physical_length(size.width * scale), to_physical_length(size.height * scale)};
}

std::int32_t to_physical_coordinate(double value) { return saturating_cast<std::int32_t>(value); }

std::uint32_t to_physical_length(double value) { return saturating_cast<std::uint32_t>(value); }

shell::PhysicalPosition to_physical_position(Point point) {
  return {to_physical_coordinate(point.x), to_physical_coordinate(point.y)};
}

}  // namespace vy_kit::tray_menu
