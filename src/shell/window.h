#pragma once
// A webview window of the program, addressed by its label. Every operation
// may be called from any thread: the backend carries it out on the event-loop
// thread, and a query waits for the answer there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/geometry.h"
#include "shell/result.h"

namespace shell {

// The operating system's handle of a window (an HWND on Windows).
using NativeWindowHandle = std::uintptr_t;

class Window {
 public:
  virtual ~Window() = default;

  virtual std::string label() const = 0;

  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_focus() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_always_on_top() = 0;
  virtual Status set_always_on_top(bool on_top) = 0;
  virtual Status set_skip_taskbar(bool skip) = 0;
  // Asks the event loop to destroy the window; fails when the request cannot be delivered.
  virtual Status destroy() = 0;
  virtual std::optional<NativeWindowHandle> native_handle() = 0;

  virtual Result<PhysicalSize> outer_size() = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Result<double> scale_factor() = 0;
  // None when the window is on no monitor.
  virtual Result<std::optional<Monitor>> current_monitor() = 0;
  virtual Status set_size(LogicalSize size) = 0;
  virtual Status set_position(PhysicalPosition position) = 0;

  // Runs `script` in the window's page without waiting for its result.
  virtual Status eval(std::string_view script) = 0;
};

using WindowHandle = std::shared_ptr<Window>;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The page's own background in the desktop's light and dark theme, which an
// opaque window shows until its page has painted.
struct PageBackground {
  Rgb light;
  Rgb dark;
  bool operator==(const PageBackground&) const = default;
};

// How to build a window; what is not set here is the shell's default.
struct WindowConfig {
  std::string label;
  std::string url;  // page path among the embedded assets
  std::string title;
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool transparent = false;
  bool decorations = true;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focused = true;
  std::optional<PageBackground> background;
};

}  // namespace shell
