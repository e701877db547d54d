/*
 * Checks an RGBA image's sides and byte count, then wraps a copy of its pixels in a pixbuf.
 */
#include "shell/gtk/pixbuf.h"

#include <fmt/format.h>

namespace shell::gtk {

Result<GdkPixbuf*> pixbuf_of(const Image& image) {
  // Widened first, so the product is not computed in 32 bits, where 65536 x 65536 would wrap to 0.
  const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096 ||
      image.rgba.size() != expected) {
    return Error{fmt::format("not a {}x{} RGBA image ({} bytes)", image.width, image.height, image.rgba.size())};
  }
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  // The pixbuf keeps its own reference to the bytes.
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace shell::gtk
