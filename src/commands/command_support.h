#pragma once
// What the command files share: the layer's log records by target, and
// file-system paths named by UTF-8 text.

#include <filesystem>
#include <string_view>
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

std::filesystem::path path_of_text(std::string_view text);

// True when the entry at `text` (file, folder or drive root) can be looked up.
bool entry_exists(std::string_view text);

}  // namespace commands
