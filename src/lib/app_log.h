#pragma once
// Log records of the program's entry, target `zov_app`.

#include <utility>

#include <spdlog/spdlog.h>

namespace zov_app {

inline constexpr const char* kLogTarget = "zov_app";

// Nothing before the log is set up.
template <typename... Args>
void log(spdlog::level::level_enum level, spdlog::format_string_t<Args...> format, Args&&... args) {
  if (const auto logger = spdlog::get(kLogTarget)) logger->log(level, format, std::forward<Args>(args)...);
}

}  // namespace zov_app
