/*
 * Checks the repair of invalid UTF-8, the conversion between UTF-16 and WTF-8, and the text form
 * of byte counts. The repair tests run the same bytes through to_valid_utf8 and as_valid_utf8,
 * whose last argument chooses whether an encoded surrogate counts as one unit or as three bad
 * bytes. All cases are literal, except that one expectation follows kNamesAreWtf8.
 */
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(ToValidUtf8, KeepsValidTextAndReplacesEachBadSequence) {
  // The literal after \xFF is split because a hex escape would take the b as another digit. The
  // case with a NUL gives its length, since the string would otherwise end at the NUL.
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
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(platform::to_valid_utf8(input, false), expected);
    std::string room;
    EXPECT_EQ(platform::as_valid_utf8(input, room, false), expected);
    // Repair changes exactly the invalid inputs, so being equal to the expected text means being
    // valid.
    EXPECT_EQ(platform::is_valid_utf8(input), input == expected);
  }
  const std::string valid = "中文";
  std::string room;
  // The result points into the input, so the input has to outlive it.
  EXPECT_EQ(platform::as_valid_utf8(valid, room).data(), valid.data()) << "valid text is not copied";
}

TEST(ToValidUtf8, AnUnpairedSurrogateOfAWindowsNameIsOneReplacement) {
  const auto replacements = [](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += kFffd;
    return text;
  };
  // Surrogates are the three-byte sequences from ED A0 80 to ED BF BF. The last case holds the
  // characters just below and above that range, which both modes must leave alone.
  const struct {
    std::string bytes;
    std::string as_utf8;  // each byte of an encoded surrogate is invalid
    std::string as_wtf8;  // an encoded surrogate is one UTF-16 unit
  } cases[] = {
      {"x\xED\xA0\x80y", "x" + replacements(3) + "y", "x" + kFffd + "y"},
      {"\xED\xBF\xBF", replacements(3), kFffd},
      {"\xED\xA0\xBD\xED\xB8\x80", replacements(6), replacements(2)},  // a pair encoded apart is two units
      {"\xED\xA0", replacements(2), replacements(2)},                  // cut short: not a whole unit
      {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},  // U+D7FF, U+E000
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::to_valid_utf8(c.bytes, false), c.as_utf8);
    EXPECT_EQ(platform::to_valid_utf8(c.bytes, true), c.as_wtf8);
    std::string room;
    EXPECT_EQ(platform::as_valid_utf8(c.bytes, room, true), c.as_wtf8);
  }
  // This system's names: WTF-8 on Windows only.
  const std::string name = platform::utf16_to_wtf8(std::u16string{u'x', char16_t(0xD800)});
  // The lone surrogate is encoded as ED A0 80: one unit where names are WTF-8, three bad bytes
  // elsewhere.
  EXPECT_EQ(platform::to_valid_utf8(name), "x" + replacements(platform::kNamesAreWtf8 ? 1 : 3));
}

TEST(Wtf8, RoundTripsEveryUtf16SequenceIncludingLoneSurrogates) {
  // The last case is two high surrogates in a row, which form no pair and have to stay two units.
  const std::u16string cases[] = {
      u"plain",
      u"中文",
      u"\U0001F600",
      std::u16string(1, char16_t(0xD800)),
      std::u16string{u'a', char16_t(0xDC00), u'b'},
      std::u16string{char16_t(0xDBFF), char16_t(0xD800)},
  };
  for (const auto& units : cases) EXPECT_EQ(platform::wtf8_to_utf16(platform::utf16_to_wtf8(units)), units);
  // A round trip alone would also pass if both halves were encoded apart; this requires the one
  // four-byte sequence.
  EXPECT_EQ(platform::utf16_to_wtf8(u"\U0001F600"), "😀");
}

TEST(HumanBytes, FormatsEachUnitRange) {
  // TB is the last unit, so larger counts only get more digits: the 64-bit maximum is just under
  // 2^64, and 2^64 / 2^40 = 16777216.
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
