#include "rules/unicode_lower.h"

#include <algorithm>

#include "rules/utf8.h"

namespace rules {
namespace {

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

std::u32string lower_case_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) append_lower(out, decode_code_point(text, i));
  return out;
}

}  // namespace rules
