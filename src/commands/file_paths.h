#pragma once
// File-system paths named by UTF-8 text.

#include <filesystem>
#include <string_view>

namespace commands {

std::filesystem::path path_of_text(std::string_view text);

// True when the entry at `text` (file, folder or drive root) can be looked up.
bool entry_exists(std::string_view text);

}  // namespace commands
