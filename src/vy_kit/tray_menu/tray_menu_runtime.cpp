/*
 * Keeps one process-wide set of functions, made from the system's on first use. Replacing it
 * assigns into the same object, so a reference obtained earlier from runtime() then sees the new
 * functions.
 */
#include "vy_kit/tray_menu/tray_menu_runtime.h"

#include <thread>

#include "platform/time/local_time.h"

namespace vy_kit::tray_menu {
namespace {

Runtime& current() {
  static Runtime in_use = system_runtime();
  return in_use;
}

}  // namespace

Runtime system_runtime() {
  return Runtime{
      [] { return static_cast<std::int64_t>(platform::now_ms()); },
      [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      [](std::function<void()> body) { std::thread(std::move(body)).detach(); },
  };
}

const Runtime& runtime() { return current(); }

void set_runtime(Runtime replacement) { current() = std::move(replacement); }

}  // namespace vy_kit::tray_menu
