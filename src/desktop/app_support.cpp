/*
 * Starts work on a thread that nobody joins, so the work must own whatever it uses after its
 * caller returns.
 */
#include "desktop/app_support.h"

#include <system_error>
#include <thread>

#include "vy_kit/logging/log_panic.h"

namespace zov_app {

void spawn_detached(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    vy_kit::fatal_stop("failed to spawn thread");
  }
}

}  // namespace zov_app
