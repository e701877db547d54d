#include "vy_kit/tray_menu/tray_menu_runtime.h"

#include <thread>

namespace vy_kit::tray_menu {
namespace {

Runtime& current() {
  static Runtime in_use = system_runtime();
  return in_use;
}

std::int64_t system_now_ms() {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return since_epoch.count() < 0 ? 0 : static_cast<std::int64_t>(since_epoch.count());
}

}  // namespace

Runtime system_runtime() {
  return Runtime{
      system_now_ms,
      [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      [](std::function<void()> body) { std::thread(std::move(body)).detach(); },
  };
}

const Runtime& runtime() { return current(); }

void set_runtime(Runtime replacement) { current() = std::move(replacement); }

}  // namespace vy_kit::tray_menu
