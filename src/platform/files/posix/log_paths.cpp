/*
 * Hands both environment variables to xdg_log_dir, as null pointers when unset.
 */
#include "platform/files/log_paths.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> user_log_dir(std::string_view app_id) {
  return xdg_log_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), app_id);
}

}  // namespace platform
