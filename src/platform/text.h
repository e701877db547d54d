#pragma once
// Text encoding helpers; pure, built on every target.

#include <string>
#include <string_view>

namespace platform {

// Valid UTF-8 copy of `bytes`: each maximal invalid sequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// UTF-16 to WTF-8: an unpaired surrogate keeps its own three-byte form, so the
// conversion back yields the same units.
std::string utf16_to_wtf8(std::u16string_view units);
std::u16string wtf8_to_utf16(std::string_view bytes);

}  // namespace platform
