#include "vy_kit/focus/focus.h"

#include <fmt/format.h>
#include <spdlog/common.h>

#include "platform/instance/foreground.h"
#include "vy_kit/logging/logging.h"

namespace vy_kit::focus {
namespace {

// Each step is a request to the window system; one that fails leaves the
// window a little less in front, and the next steps still help.
void pass_over(const shell::Status&) {}

void raise(shell::Window& window) {
  const auto was_on_top = window.is_always_on_top();
  const bool on_top = was_on_top && was_on_top.value();
  pass_over(window.show());
  pass_over(window.unminimize());
  platform::allow_any_foreground();
  pass_over(window.set_focus());
  if (const auto handle = window.native_handle()) platform::set_foreground_window(*handle);
  pass_over(window.set_always_on_top(true));
  pass_over(window.set_focus());
  pass_over(window.set_always_on_top(on_top));
  // Toggling the flag makes the taskbar show the entry again.
  pass_over(window.set_skip_taskbar(true));
  pass_over(window.set_skip_taskbar(false));
}

}  // namespace

void show_and_focus(const shell::AppHandle& app, std::string_view label) {
  const shell::WindowHandle window = app->get_window(label);
  if (!window) {
    return logging::forward_record(spdlog::level::warn, kTarget, fmt::format("focus: window `{}` not found", label));
  }
  raise(*window);
}

}  // namespace vy_kit::focus
