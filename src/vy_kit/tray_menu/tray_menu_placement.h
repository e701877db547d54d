#pragma once
// Where the tray menu goes: beside the cursor, pulled left of the monitor's
// right edge and above the band kept clear at its bottom. All arithmetic in
// 64-bit floating point; a comparison with NaN is false.

#include <cstdint>

#include "shell/geometry.h"

namespace vy_kit::tray_menu {

// Logical pixels kept clear at the bottom of a monitor.
inline constexpr double kBottomBand = 48.0;
// Physical pixels between the menu and the monitor's right edge, and
// between the menu's bottom edge and the cursor.
inline constexpr double kRightGap = 4.0;
inline constexpr double kCursorGap = 8.0;

struct Point {
  double x = 0;
  double y = 0;
};

// The menu's top-left corner in physical pixels for the cursor at `cursor`
// on `monitor`, the menu being `menu` physical pixels large.
Point menu_origin(shell::CursorPosition cursor, const shell::Monitor& monitor, shell::PhysicalSize menu);

// `size` logical pixels in physical pixels at `scale`.
shell::PhysicalSize to_physical_size(shell::LogicalSize size, double scale);

// Clamped to the range of the type and truncated toward zero; NaN gives 0.
std::int32_t to_physical_coordinate(double value);
std::uint32_t to_physical_length(double value);

shell::PhysicalPosition to_physical_position(Point point);

}  // namespace vy_kit::tray_menu
