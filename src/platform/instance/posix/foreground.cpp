#include "platform/instance/foreground.h"

namespace platform {

// The desktop's window manager decides on focus from the present request
// with the current event time, which the shell's set_focus already makes.
void allow_any_foreground() {}

void set_foreground_window(std::uintptr_t) {}

}  // namespace platform
