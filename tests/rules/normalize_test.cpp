#include <gtest/gtest.h>

#include "rules/normalize.h"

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

}  // namespace
