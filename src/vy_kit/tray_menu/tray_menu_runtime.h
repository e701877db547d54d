#pragma once
// What the tray menu's checks take from outside the shell: the wall clock,
// sleeping and starting threads. The program uses the system's; tests put
// in their own before they start anything.

#include <chrono>
#include <cstdint>
#include <functional>

namespace vy_kit::tray_menu {

struct Runtime {
  // Wall-clock milliseconds since 1970, 0 when the clock reads earlier.
  std::function<std::int64_t()> now_ms;
  std::function<void(std::chrono::milliseconds)> sleep_for;
  // Runs `body` on a new detached thread; throws std::system_error when no
  // thread can be started.
  std::function<void(std::function<void()> body)> start_thread;
};

Runtime system_runtime();

// The runtime in use; the system's until `set_runtime`.
const Runtime& runtime();
// Not safe while a thread of the tray menu runs.
void set_runtime(Runtime replacement);

}  // namespace vy_kit::tray_menu
