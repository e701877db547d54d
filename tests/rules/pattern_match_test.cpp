#include "rules/pattern_match.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/unicode_lower.h"

namespace {

TEST(Normalize, TrimsTurnsSlashesAndDropsTrailingSeparators) {
  const struct {
    std::string text;
    std::string normal;
  } cases[] = {
      {" C:/Tools/ ", R"(C:\Tools)"},
      {R"(C:\)", "C:"},
      {R"(//\\)", ""},
      {"   ", ""},
      {"", ""},
      {"\t\r\n x \xE3\x80\x80", "x"},  // ideographic space U+3000 at the end
      {"\xC2\xA0"
       "a b"
       "\xE2\x80\xA8",
       "a b"},  // no-break space, line separator
      {R"(D:\Data\)", R"(D:\Data)"},
      {"\xE2\x80\x8B"
       "x",
       "\xE2\x80\x8B"
       "x"},  // zero-width space is not white space
      {"Mixed/Case\\", R"(Mixed\Case)"},
      {"a/ ", "a"},  // trailing blank first, then the separator
      {" /a", R"(\a)"},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::normalize(c.text), c.normal) << c.text;
}

// The plain backtracking search the matcher must agree with.
bool rec(std::u32string_view p, std::size_t pi, std::u32string_view t, std::size_t ti) {
  if (pi == p.size()) return ti == t.size();
  if (p[pi] == U'*') {
    if (ti < t.size() && t[ti] != U'\\' && rec(p, pi, t, ti + 1)) return true;
    return rec(p, pi + 1, t, ti);
  }
  if (ti == t.size()) return false;
  const bool one = p[pi] == t[ti] || (p[pi] == U'?' && t[ti] != U'\\');
  return one && rec(p, pi + 1, t, ti + 1);
}

// Every concatenation of 0..max pieces of `alphabet`.
template <typename Text>
std::vector<Text> words(const std::vector<Text>& alphabet, std::size_t max) {
  std::vector<Text> all{Text()};
  for (std::size_t begin = 0, length = 0; length < max; ++length) {
    const std::size_t end = all.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const Text& piece : alphabet) all.push_back(all[i] + piece);
    }
    begin = end;
  }
  return all;
}

TEST(Wildcard, AgreesWithTheBacktrackingSearchOnEveryShortInput) {
  const auto patterns = words<std::u32string>({U"a", U"\\", U"*", U"?"}, 5);
  const auto texts = words<std::u32string>({U"a", U"b", U"\\"}, 5);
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
      {"a?c", R"(a\c)", false},                                       // "?" is not "\"
      {"*", "", true},
      {"?", "", false},
      {"*.log", "x.log.1", false},
      {"Ä*", "äx", true},  // Unicode lower-casing
      {"\xC4\xB0*",
       "i\xCC\x87"
       "x",
       true},                        // U+0130 lower-cases to two code points
      {"??", "\xC4\xB0", true},      // ... which "??" then matches
      {"ΣΑΣ", "σας", false},         // no final-sigma rule per character
      {"straße", "STRASSE", false},  // lower-casing, not case folding
  };
  for (const auto& c : cases)
    EXPECT_EQ(rules::wildcard_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

TEST(Wildcard, HostileStarPatternsStayFast) {
  const std::string pattern = std::string(200, '*') + "b";
  const std::string text(5000, 'a');
  EXPECT_FALSE(rules::wildcard_match(pattern, text));
  EXPECT_TRUE(rules::wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", text));
  EXPECT_FALSE(rules::wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*ab", text));
}

TEST(Wildcard, QuickTestNeverRejectsAMatch) {
  // Texts mix ASCII with letters that lower-case to ASCII (Kelvin sign to
  // "k"), to two code points (U+0130), to other letters, and a bad byte.
  const auto patterns = words<std::string>({"a", "K", "*", "?", "\\", "i", "\xC3\xA4"}, 4);
  const auto texts = words<std::string>({"a", "k", "A", "\\", "\xC3\x84", "\xE2\x84\xAA", "\xC4\xB0", "\xFF"}, 3);
  std::vector<std::u32string> lowered_texts;
  for (const auto& t : texts) lowered_texts.push_back(rules::lower_case_code_points(t));
  std::size_t rejected = 0;
  for (const auto& p : patterns) {
    const std::u32string lowered = rules::lower_case_code_points(p);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const bool may = rules::wildcard_may_match(lowered, texts[i]);
      if (!may) ++rejected;
      ASSERT_TRUE(may || !rules::wildcard_match_lowered(lowered, lowered_texts[i])) << p << " ~ " << texts[i];
    }
  }
  // And it settles a large share alone, or it would save nothing.
  EXPECT_GT(rejected, patterns.size() * texts.size() / 4);
}

TEST(Wildcard, QuickTestRejectsByTheAsciiEnds) {
  const struct {
    std::string pattern;
    std::string text;
    bool may_match;
  } cases[] = {
      {"thumbcache_*", "f12.bin", false},
      {"thumbcache_*", "THUMBCACHE_", true},
      {"thumbcache_*", "thumb", false},                       // shorter than the part before "*"
      {R"(?:\users\*\appdata)", R"(\tmp\a\appdata)", false},  // "?" is not "\"
      {R"(?:\users\*\appdata)", R"(c:\users\a\appdata)", true},
      {"*.log", "x.LOG", true},
      {"*.log", "x.bin", false},
      {"*.bak", "x.ba\xE2\x84\xAA", true},  // undecided at a byte beyond ASCII
      {"\xC3\xA4*", "a", false},
      {"\xC3\xA4*", "\xC3\x84x", true},
      {"a*b*c", "ac", true},  // the ends alone, never the middle
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::wildcard_may_match(rules::lower_case_code_points(c.pattern), c.text), c.may_match)
        << c.pattern << " ~ " << c.text;
  }
}

TEST(UnicodeLower, MapsFullLowerCaseAndReplacesInvalidBytes) {
  EXPECT_EQ(rules::lower_case_code_points("AbÄΩ\xF0\x90\x90\x80"), U"abäω\U00010428");
  EXPECT_EQ(rules::lower_case_code_points("\xC4\xB0"), U"i\u0307");
  EXPECT_EQ(rules::lower_case_code_points("a\xFF"
                                          "b\xE2\x82"),
            U"a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
