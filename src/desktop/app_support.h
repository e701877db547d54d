#pragma once
// What the program's entry files share: log records with target `zov_app`,
// and work on detached threads.

#include <functional>
#include <utility>

#include <spdlog/spdlog.h>

namespace zov_app {

inline constexpr const char* kLogTarget = "zov_app";

// Nothing before the log is set up.
template <typename... Args>
void log(spdlog::level::level_enum level, spdlog::format_string_t<Args...> format, Args&&... args) {
  if (const auto logger = spdlog::get(kLogTarget)) logger->log(level, format, std::forward<Args>(args)...);
}

// Runs `work` on a detached thread; a thread that cannot be started is a
// fatal stop with "failed to spawn thread".
void spawn_detached(std::function<void()> work);

}  // namespace zov_app
