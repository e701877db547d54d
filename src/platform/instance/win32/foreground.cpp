/*
 * Forwards both requests straight to Win32, casting the integer handle back to an HWND.
 */
#include "platform/instance/foreground.h"

#include <windows.h>

namespace platform {

void allow_any_foreground() { AllowSetForegroundWindow(ASFW_ANY); }

void set_foreground_window(std::uintptr_t handle) { SetForegroundWindow(reinterpret_cast<HWND>(handle)); }

}  // namespace platform
