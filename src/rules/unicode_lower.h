#pragma once
// UTF-8 decoding, and the full Unicode lower-case mapping of UTF-8 text, one
// code point at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rules {

// Decodes the code point at byte `i` of `text` and moves `i` past it; a byte
// that does not start a valid sequence gives U+FFFD and moves `i` by one.
char32_t decode_code_point(std::string_view text, std::size_t& i);

// The code points of `text` lower-cased; one code point may become several.
// Bytes that are not valid UTF-8 become U+FFFD each.
std::u32string lower_case_code_points(std::string_view text);

namespace detail {

struct LowerCasePair {
  char32_t code;
  char32_t lower;
};

// Sorted by `code`; every code point that lower-cases to one other code point.
extern const std::array<LowerCasePair, 1432> kLowerCasePairs;

}  // namespace detail
}  // namespace rules
