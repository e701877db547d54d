/*
 * Builds paths from UTF-8 text; a lookup error counts as no entry.
 */
#include "commands/command_support.h"

#include <system_error>

namespace commands {

std::filesystem::path path_of_text(std::string_view text) {
  // Plain char would be read in the native narrow encoding; char8_t means UTF-8.
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

bool entry_exists(std::string_view text) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_of_text(text), error);
  return !error && std::filesystem::exists(status);
}

}  // namespace commands
