#pragma once

#include <functional>

namespace zov_app {

// Runs `work` on a detached thread; a thread that cannot be started is a
// fatal stop with "failed to spawn thread".
void spawn_detached(std::function<void()> work);

}  // namespace zov_app
