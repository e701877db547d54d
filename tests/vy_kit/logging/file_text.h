#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vy_kit_test {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vy_kit_test
