/*
 * Checks the reader that turns the text of a rules file into a list of rules or into no result at
 * all, and the count of bracket depth on raw text. Accepted spellings come first, then texts that
 * must each void the whole file, then the depth limits. All input is passed as strings, so no file
 * is touched.
 */
#include "rules/rules_file.h"

#include <gtest/gtest.h>

namespace {

using rules::parse_user_rules;
using rules::Rule;
using rules::State;

// A rule is either an object with its keys in any order or an array in the fixed order pattern,
// state, reason, action. The state is a name or an object with that name as its one key and null
// as value. Unknown keys are skipped, even when repeated.
TEST(UserRulesReader, AcceptsEachSpellingInFileOrder) {
  const auto parsed = parse_user_rules(R"( [
    {"pattern": "C:/Tools/ ", "state": "green", "reason": "tools", "action": "clean"},
    {"action": "a2", "note": {"any": [1, 2, {"x": null}]}, "state": {"red": null}, "reason": "r2", "pattern": "p2"},
    ["p3", "green", "r3", "a3"],
    ["p4", {"green": null}, "r4", "a4"],
    {"pattern": "p5", "note": 1, "note": 2, "state": "red", "reason": "", "action": ""}
  ] )"
                                       "\t\r\n");
  ASSERT_TRUE(parsed);
  // Patterns arrive as written: "C:/Tools/ " keeps its slashes and blank, as the reader does not
  // normalise. Empty reasons and actions are allowed.
  const std::vector<Rule> expected = {
      {"C:/Tools/ ", State::green, "tools", "clean"},
      {"p2", State::red, "r2", "a2"},
      {"p3", State::green, "r3", "a3"},
      {"p4", State::green, "r4", "a4"},
      {"p5", State::red, "", ""},
  };
  EXPECT_EQ(*parsed, expected);
  // An empty array is a valid file with no rules, which differs from the empty optional of a
  // rejected one.
  EXPECT_EQ(parse_user_rules("[]"), std::vector<Rule>{});
  EXPECT_EQ(
      parse_user_rules(R"([{"pattern": "a\\b\u00e9", "state": "red", "reason": "r", "action": "a"}])")->at(0).pattern,
      "a\\b\xC3\xA9");
}

TEST(UserRulesReader, RejectsTheWholeFileForAnyBadPart) {
  // Valid by itself, so the texts built around it are rejected for what surrounds it.
  const std::string good = R"({"pattern": "p", "state": "red", "reason": "r", "action": "a"})";
  const std::string rejected[] = {
      "",
      "\xEF\xBB\xBF[]",
      "[] []",
      "[] x",
      "{}",
      "\"text\"",
      "[" + good + ",]",
      "[" + good + "," + good,
      "[" + good + ", 5]",
      "[" + good + ", null]",
      R"([{"pattern": "p", "state": "Red", "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": "RED", "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": "red", "reason": "r"}])",
      R"([{"pattern": "p", "pattern": "q", "state": "red", "reason": "r", "action": "a"}])",
      R"([{"pattern": 1, "state": "red", "reason": "r", "action": "a"}])",
      R"([{"pattern": null, "state": "red", "reason": "r", "action": "a"}])",
      R"([{"pattern": ["p"], "state": "red", "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": {"red": null, "green": null}, "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": {"red": 1}, "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": {"blue": null}, "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": {}, "reason": "r", "action": "a"}])",
      R"([{"pattern": "p", "state": ["red"], "reason": "r", "action": "a"}])",
      R"([["p", "red", "r"]])",
      R"([["p", "red", "r", "a", "extra"]])",
      R"([["p", "red", "r", 4]])",
      R"([[{"pattern": "p"}, "red", "r", "a"]])",
      "[\"p\xFF\", \"red\", \"r\", \"a\"]",
      R"([["\ud800", "red", "r", "a"]])",
      "[/* comment */]",
  };
  for (const auto& text : rejected) EXPECT_FALSE(parse_user_rules(text)) << text;
}

// The limit is inclusive and applies to the deepest point, not to the number of brackets: [{"a":
// [1]}, [], {}] goes three deep and passes with 3. In "]]][[" the closing brackets must earn no
// credit; a plain running sum would end at -1 and let it pass a limit of 1.
TEST(UserRulesReader, CountsTheNestingOfArraysAndObjectsOutsideTexts) {
  const struct {
    std::string text;
    std::size_t levels;
    bool within;
  } cases[] = {
      {"[]", 1, true},
      {"[[]]", 1, false},
      {"[{}]", 1, false},
      {R"([{"a": [1]}, [], {}])", 3, true},
      {R"([{"a": [[1]]}])", 3, false},
      {R"(["[[{{", "]]"])", 1, true},
      {R"(["\"[[", "\\[["])", 1, true},
      {R"(["\\", []])", 1, false},
      {"]]][[", 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::nests_at_most(c.text, c.levels), c.within) << c.text;
}

}  // namespace
