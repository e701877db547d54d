/*
 * Joins app_id and "logs" to the user's local application data folder; nothing is created here.
 */
#include "platform/files/log_paths.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/files/paths.h"
#include "platform/text/text.h"

namespace platform {

std::optional<std::string> user_log_dir(std::string_view app_id) {
  // SHGetFolderPathW takes no length and expects room for MAX_PATH units.
  wchar_t local_app_data[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local_app_data) != S_OK) {
    return std::nullopt;
  }
  const std::string base = utf16_to_wtf8(reinterpret_cast<const char16_t*>(local_app_data));
  return join_path_with(join_path_with(base, app_id, '\\'), "logs", '\\');
}

}  // namespace platform
