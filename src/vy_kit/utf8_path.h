#pragma once

#include <filesystem>
#include <string_view>

namespace vy_kit {

// The file-system path named by UTF-8 text.
inline std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

}  // namespace vy_kit
