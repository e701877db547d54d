#include "shell/gtk/resize_edges.h"

namespace shell::gtk {
namespace {

// -1 near the start of a side, 1 near its end, 0 elsewhere, for a band of `reach`.
int side(double position, int length, int reach) {
  if (position < reach) return -1;
  if (position >= length - reach) return 1;
  return 0;
}

}  // namespace

std::optional<GdkWindowEdge> resize_edge(double x, double y, int width, int height) {
  const int horizontal = side(x, width, kResizeBorder);
  const int vertical = side(y, height, kResizeBorder);
  if (horizontal == 0 && vertical == 0) return std::nullopt;
  // On a border, the corner reaches further along it.
  const int corner_x = horizontal != 0 ? horizontal : side(x, width, kResizeCorner);
  const int corner_y = vertical != 0 ? vertical : side(y, height, kResizeCorner);
  static constexpr GdkWindowEdge edges[3][3] = {
      {GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH, GDK_WINDOW_EDGE_NORTH_EAST},
      {GDK_WINDOW_EDGE_WEST, GDK_WINDOW_EDGE_WEST /* the body: never taken */, GDK_WINDOW_EDGE_EAST},
      {GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH, GDK_WINDOW_EDGE_SOUTH_EAST},
  };
  return edges[corner_y + 1][corner_x + 1];
}

const char* resize_cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH: return "n-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
    case GDK_WINDOW_EDGE_WEST: return "w-resize";
    case GDK_WINDOW_EDGE_EAST: return "e-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
  }
  return "default";
}

}  // namespace shell::gtk
