/*
 * Turns UTF-8 bytes into lower-cased code points: each is decoded, then mapped by ASCII
 * arithmetic, one special case or a binary search of the sorted pair table. Code points without a
 * pair stay as they are.
 */
#include "rules/unicode_lower.h"

#include <algorithm>

namespace rules {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCapitalIWithDotAbove = 0x130;
constexpr char32_t kCombiningDotAbove = 0x307;

void append_lower(std::u32string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code);
    return;
  }
  if (code == kCapitalIWithDotAbove) {
    out.push_back(U'i');
    out.push_back(kCombiningDotAbove);
    return;
  }
  const auto& pairs = detail::kLowerCasePairs;
  const auto found = std::lower_bound(pairs.begin(), pairs.end(), code,
                                      [](const detail::LowerCasePair& pair, char32_t c) { return pair.code < c; });
  out.push_back(found != pairs.end() && found->code == code ? found->lower : code);
}

}  // namespace

// Needs i below text.size(). For E2 82 AC the lead gives 2, then 0x82, then 0x20AC, and i moves by
// 3.
char32_t decode_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t code;
  char32_t minimum;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC0 && lead < 0xE0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Moving by one byte lets the next be read afresh: E2 41 gives U+FFFD and then "A".
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms, such as C0 80 for 0, and surrogates.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return code;
}

std::u32string lower_case_code_points(std::string_view text) {
  std::u32string out;
  // Enough for the whole result, as no sequence yields more code points than it has bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) append_lower(out, decode_code_point(text, i));
  return out;
}

}  // namespace rules
