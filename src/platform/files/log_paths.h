#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The per-user folder for the log files of the application `app_id`:
// "$XDG_DATA_HOME/<app_id>/logs" (default "~/.local/share/...") on POSIX,
// "%LOCALAPPDATA%\<app_id>\logs" on Windows. None when the base folder is unknown.
std::optional<std::string> user_log_dir(std::string_view app_id);

// The POSIX rule on given values: `data_home` when it is an absolute path,
// else `home`/.local/share; none when neither serves.
std::optional<std::string> xdg_log_dir(const char* data_home, const char* home, std::string_view app_id);

}  // namespace platform
