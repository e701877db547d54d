#pragma once
// How patterns and paths are compared: their normal form, and whole-text
// matching with "*" (any run without "\") and "?" (one character that is
// not "\"), case-insensitive by full Unicode lower-casing.

#include <string>
#include <string_view>

namespace rules {

// The form in which patterns and paths are compared: Unicode white space
// trimmed at both ends, "/" turned into "\", every trailing "\" removed.
// Letter case is kept.
std::string normalize(std::string_view text);

bool wildcard_match(std::string_view pattern, std::string_view text);

// The same on texts already lower-cased into code points.
bool wildcard_match_lowered(std::u32string_view pattern, std::u32string_view text);

// A quick test before the full match, without decoding: false when the
// lower-cased pattern cannot match `text` (UTF-8), judged by the ASCII bytes
// at each end of `text` against the pattern's parts before its first and
// after its last "*"; true otherwise.
bool wildcard_may_match(std::u32string_view lowered_pattern, std::string_view text);

}  // namespace rules
