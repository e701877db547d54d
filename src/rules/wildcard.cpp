#include "rules/wildcard.h"

#include "rules/unicode_lower.h"

namespace rules {
namespace {

constexpr char32_t kSeparator = U'\\';

bool matches_one(char32_t pattern, char32_t text) {
  return pattern == text || (pattern == U'?' && text != kSeparator);
}

}  // namespace

// Greedy matching that backtracks only to the latest star: a later star can
// take any run an earlier one could, and no star may cross a separator, so
// the result equals that of the full backtracking search in linear space and
// at most pattern x text steps.
bool wildcard_match_lowered(std::u32string_view pattern, std::u32string_view text) {
  constexpr std::size_t kNone = std::u32string_view::npos;
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = kNone;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && matches_one(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != kNone && text[star_text] != kSeparator) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  return wildcard_match_lowered(lower_case_code_points(pattern), lower_case_code_points(text));
}

}  // namespace rules
