#pragma once
// GDK images from the shell's RGBA images.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/image.h"
#include "shell/result.h"

namespace shell::gtk {

// A new pixbuf (the caller owns one reference), or why the image cannot be one.
Result<GdkPixbuf*> pixbuf_of(const Image& image);

}  // namespace shell::gtk
