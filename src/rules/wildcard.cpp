#include "rules/wildcard.h"

#include "rules/unicode_lower.h"

namespace rules {
namespace {

constexpr char32_t kSeparator = U'\\';

bool matches_one(char32_t pattern, char32_t text) { return pattern == text || (pattern == U'?' && text != kSeparator); }

// Whether `part` can match the lowered text at one end of `text`: its start,
// or with `from_end` its end (then `part` is compared backwards). An ASCII
// byte is one code point, lower-cased alone; at the first other byte the
// answer is left open (true).
bool end_may_match(std::u32string_view part, std::string_view text, bool from_end) {
  const std::size_t n = part.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k == text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[from_end ? text.size() - 1 - k : k]);
    if (byte >= 0x80) return true;
    const char32_t lower = byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
    if (!matches_one(part[from_end ? n - 1 - k : k], lower)) return false;
  }
  return true;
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

bool wildcard_may_match(std::u32string_view lowered_pattern, std::string_view text) {
  const std::size_t first_star = lowered_pattern.find(U'*');
  if (!end_may_match(lowered_pattern.substr(0, first_star), text, false)) return false;
  if (first_star == std::u32string_view::npos) return true;
  return end_may_match(lowered_pattern.substr(lowered_pattern.rfind(U'*') + 1), text, true);
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  return wildcard_match_lowered(lower_case_code_points(pattern), lower_case_code_points(text));
}

}  // namespace rules
