/*
 * Picks the base folder and appends app_id and "logs". A relative value counts as unset: data_home
 * "x" with home "/h" gives "/h/.local/share", then the two names.
 */
#include "platform/files/log_paths.h"

#include "platform/files/paths.h"

namespace platform {

std::optional<std::string> xdg_log_dir(const char* data_home, const char* home, std::string_view app_id) {
  std::string base;
  if (data_home != nullptr && data_home[0] == '/') {
    base = data_home;
  } else if (home != nullptr && home[0] == '/') {
    base = join_path_with(join_path_with(home, ".local", '/'), "share", '/');
  } else {
    return std::nullopt;
  }
  return join_path_with(join_path_with(base, app_id, '/'), "logs", '/');
}

}  // namespace platform
