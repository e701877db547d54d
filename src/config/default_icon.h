#pragma once
// The default window icon: the 16 x 16 image of the program icon.

#include "shell/image.h"

namespace config {

shell::Image default_window_icon();

}  // namespace config
