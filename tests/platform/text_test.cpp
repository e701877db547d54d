/*
 * Checks UTF-8 repair, the UTF-16 to WTF-8 round trip and the text form of byte counts, each from
 * a table of literal cases. Repair is called here with the input alone, so its default treatment
 * of surrogates applies.
 */
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(ToValidUtf8, KeepsValidTextAndReplacesEachBadSequence) {
  // How many replacements appear depends on the kind of damage: a cut-off sequence that began well
  // gives one, while bytes that can never start or continue a character give one each. The NUL
  // case passes its length so that the byte after the NUL is part of the test.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"中文 ñ 😀", "中文 ñ 😀"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xC3", kFffd},                                      // truncated two-byte
      {"\xE4\xB8", kFffd},                                  // truncated three-byte: one replacement
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // encoded surrogate is not UTF-8
      {"\xC0\xAF", kFffd + kFffd},                          // overlong
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(platform::to_valid_utf8(input), expected);
}

TEST(Wtf8, RoundTripsEveryUtf16SequenceIncludingLoneSurrogates) {
  // Covers a real surrogate pair, lone halves at the start and in the middle, and two high halves
  // that must not be joined.
  const std::u16string cases[] = {
      u"plain",
      u"中文",
      u"\U0001F600",
      std::u16string(1, char16_t(0xD800)),
      std::u16string{u'a', char16_t(0xDC00), u'b'},
      std::u16string{char16_t(0xDBFF), char16_t(0xD800)},
  };
  for (const auto& units : cases) EXPECT_EQ(platform::wtf8_to_utf16(platform::utf16_to_wtf8(units)), units);
  EXPECT_EQ(platform::utf16_to_wtf8(u"\U0001F600"), "😀");
  EXPECT_EQ(platform::to_valid_utf8(platform::utf16_to_wtf8(std::u16string{u'x', char16_t(0xD800)})),
            "x" + kFffd + kFffd + kFffd);
}

TEST(HumanBytes, FormatsEachUnitRange) {
  // Sizes are divided by 1024 per step up to TB, where the steps end: 2^50 bytes stay 1024.0 TB.
  const struct {
    std::uint64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1280, "1.2 KB"},        // exactly 1.25: the half goes to the even digit
      {1792, "1.8 KB"},        // exactly 1.75
      {1048575, "1024.0 KB"},  // the unit steps before rounding
      {1048576, "1.0 MB"},
      {1073741824, "1.0 GB"},
      {1099511627776, "1.0 TB"},
      {1125899906842624, "1024.0 TB"},
      {18446744073709551615ull, "16777216.0 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::human_bytes(c.bytes), c.text) << c.bytes;
}

}  // namespace
