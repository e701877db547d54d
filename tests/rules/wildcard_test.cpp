/*
 * Checks the wildcard matcher against a simple recursive search on short inputs, then against
 * chosen cases, then on star-heavy patterns where such a search would take far too long. The last
 * test covers the lower-casing to code points, on which the results for letters beyond ASCII
 * depend.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/unicode_lower.h"
#include "rules/wildcard.h"

namespace {

// The plain backtracking search the matcher must agree with.
bool rec(std::u32string_view p, std::size_t pi, std::u32string_view t, std::size_t ti) {
  if (pi == p.size()) return ti == t.size();
  if (p[pi] == U'*') {
    // The star takes one more character and stays in place; the line below drops it instead.
    // Trying both is what makes this search exponential, so it suits short inputs only.
    if (ti < t.size() && t[ti] != U'\\' && rec(p, pi, t, ti + 1)) return true;
    return rec(p, pi + 1, t, ti);
  }
  // Comes after the star branch, since a star can still match an empty rest.
  if (ti == t.size()) return false;
  const bool one = p[pi] == t[ti] || (p[pi] == U'?' && t[ti] != U'\\');
  return one && rec(p, pi + 1, t, ti + 1);
}

// Every word of length 0..max over `alphabet`.
std::vector<std::u32string> words(std::u32string_view alphabet, std::size_t max) {
  std::vector<std::u32string> all{U""};
  for (std::size_t begin = 0, length = 0; length < max; ++length) {
    const std::size_t end = all.size();
    // Extends just the words added in the previous round, so no word appears twice. Indexes are
    // used because push_back may reallocate the vector.
    for (std::size_t i = begin; i < end; ++i) {
      for (char32_t c : alphabet) all.push_back(all[i] + c);
    }
    begin = end;
  }
  return all;
}

TEST(Wildcard, AgreesWithTheBacktrackingSearchOnEveryShortInput) {
  // Gives 1365 patterns and 364 texts, about 497,000 pairs.
  const auto patterns = words(U"a\\*?", 5);
  const auto texts = words(U"ab\\", 5);
  for (const auto& p : patterns) {
    for (const auto& t : texts) {
      ASSERT_EQ(rules::wildcard_match_lowered(p, t), rec(p, 0, t, 0));
    }
  }
}

TEST(Wildcard, MatchesWholeTextWithinSeparators) {
  const struct {
    std::string pattern;
    std::string text;
    bool matches;
  } cases[] = {
      {"thumbcache_*", "THUMBCACHE_1024.DB", true},
      {R"(?:\Users\*\AppData)", R"(?:\Users\ann\AppData)", true},
      {R"(?:\Users\*\AppData)", R"(?:\Users\ann\x\AppData)", false},  // "*" does not cross "\"
      {R"(?:\Users\*\AppData)", R"(?:\Users\\AppData)", true},        // empty run
      {"a?c", R"(a\c)", false},                                      // "?" is not "\"
      {"*", "", true},
      {"?", "", false},
      {"*.log", "x.log.1", false},
      {"Ä*", "äx", true},                                   // Unicode lower-casing
      {"\xC4\xB0*", "i\xCC\x87" "x", true},                 // U+0130 lower-cases to two code points
      {"??", "\xC4\xB0", true},                             // ... which "??" then matches
      {"ΣΑΣ", "σας", false},                                // no final-sigma rule per character
      {"straße", "STRASSE", false},                         // lower-casing, not case folding
  };
  for (const auto& c : cases) EXPECT_EQ(rules::wildcard_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

TEST(Wildcard, HostileStarPatternsStayFast) {
  // The text has no "b", so a backtracking matcher would try every split among the stars before
  // giving up. No time is asserted; a slow matcher shows as a test that does not finish.
  const std::string pattern = std::string(200, '*') + "b";
  const std::string text(5000, 'a');
  EXPECT_FALSE(rules::wildcard_match(pattern, text));
  EXPECT_TRUE(rules::wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", text));
  EXPECT_FALSE(rules::wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*ab", text));
}

TEST(UnicodeLower, MapsFullLowerCaseAndReplacesInvalidBytes) {
  EXPECT_EQ(rules::lower_case_code_points("AbÄΩ\xF0\x90\x90\x80"), U"abäω\U00010428");
  EXPECT_EQ(rules::lower_case_code_points("\xC4\xB0"), U"i\u0307");
  // Each invalid byte becomes one U+FFFD, so the cut-off sequence E2 82 gives two. The literal is
  // split because "b" would otherwise be read as a further hex digit of \xFF.
  EXPECT_EQ(rules::lower_case_code_points("a\xFF" "b\xE2\x82"), U"a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
