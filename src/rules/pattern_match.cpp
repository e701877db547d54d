#include "rules/pattern_match.h"

#include <algorithm>

#include "rules/unicode_lower.h"

namespace rules {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(decode_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    if (!is_white_space(decode_code_point(text, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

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

std::string normalize(std::string_view text) {
  std::string out(trim_white_space(text));
  // Written without a branch so that it runs on many bytes at once.
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c == '/' ? '\\' : c; });
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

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
