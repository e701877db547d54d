#pragma once
// Full Unicode lower-case mapping of UTF-8 text, one code point at a time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rules {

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
