#pragma once

#include <cstddef>
#include <string_view>

namespace rules {

// Decodes the code point at byte `i` of `text` and moves `i` past it; a byte
// that does not start a valid sequence gives U+FFFD and moves `i` by one.
char32_t decode_code_point(std::string_view text, std::size_t& i);

}  // namespace rules
