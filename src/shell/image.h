#pragma once
// A raw image: 8-bit RGBA pixels (alpha not premultiplied), rows top to bottom.

#include <cstdint>
#include <vector>

namespace shell {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  bool operator==(const Image&) const = default;
};

}  // namespace shell
