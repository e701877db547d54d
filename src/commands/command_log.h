#pragma once
// Log records of the command layer and of the pages, by target.

#include <utility>

#include <spdlog/spdlog.h>

namespace commands {

inline constexpr const char* kLogTarget = "zov_app::commands";
inline constexpr const char* kFrontendTarget = "frontend";

// An INFO record with target `zov_app::commands`; nothing before the log is set up.
template <typename... Args>
void log_info(spdlog::format_string_t<Args...> format, Args&&... args) {
  if (const auto logger = spdlog::get(kLogTarget)) logger->info(format, std::forward<Args>(args)...);
}

}  // namespace commands
