#pragma once
// Bringing a window of the program to the front where the system asks for it.
// Failures are not reported: the caller goes on either way.

#include <cstdint>

namespace platform {

// Lets any process set the foreground window (AllowSetForegroundWindow with
// ASFW_ANY on Windows); nothing elsewhere.
void allow_any_foreground();

// Brings the window with the native handle `handle` to the foreground
// (SetForegroundWindow on Windows); nothing elsewhere, where the shell's
// focus request presents the window.
void set_foreground_window(std::uintptr_t handle);

}  // namespace platform
