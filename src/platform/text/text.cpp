/*
 * Checks, repairs and converts text between UTF-8, WTF-8 and UTF-16, and formats byte counts.
 * Validation rests on valid_utf8_sequence_length: is_valid_utf8 steps through the text with it,
 * and the repairing copy uses it together with invalid_utf8_run_length to decide how far to
 * advance. The UTF-16 conversions are separate from that check and let unpaired surrogates
 * through, so names survive a round trip. No state is kept between calls.
 */
#include "platform/text/text.h"

#include <array>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

namespace platform {

// The index must lie inside the text, since the lead byte is read without a check.
std::size_t valid_utf8_sequence_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Range allowed for the second byte. E0 and F0 raise the lower end to exclude overlong forms, ED
  // lowers the upper end to exclude surrogates, and F4 lowers it to stop at U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this check also keeps the reads below in
  // bounds.
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

namespace {

// ED A0..BF 80..BF: the three-byte form of a UTF-16 surrogate.
bool is_encoded_surrogate(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  return i + 2 < s.size() && byte(i) == 0xED && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF && byte(i + 2) >= 0x80 &&
         byte(i + 2) <= 0xBF;
}

}  // namespace

// Meant for a position where valid_utf8_sequence_length gave 0. For E2 82 41 the run is 2, so 41
// is then read as a character of its own. ED A0 80 is one run of 3 with wtf8, but three runs of 1
// without it.
std::size_t invalid_utf8_run_length(std::string_view s, std::size_t i, bool wtf8) {
  if (wtf8 && is_encoded_surrogate(s, i)) return 3;
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 1;
  std::size_t run = 1;
  while (run < expected && i + run < s.size()) {
    const unsigned char next = static_cast<unsigned char>(s[i + run]);
    if (next < 0x80 || next > 0xBF) break;
    // The second byte of E0, ED, F0 and F4 has a narrower range.
    if (run == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) || (lead == 0xF0 && next < 0x90) ||
                     (lead == 0xF4 && next > 0x8F))) {
      break;
    }
    ++run;
  }
  return run;
}

namespace {

// Surrogate values are not rejected, which is what lets utf16_to_wtf8 keep them. U+20AC, for
// example, becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes, bool wtf8) {
  std::string out;
  out.reserve(bytes.size());
  copy_as_valid_utf8(std::back_inserter(out), bytes, wtf8);
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = valid_utf8_sequence_length(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The result points into either the input or the room, so both must outlive it; the room is left
// untouched when the input is valid.
std::string_view as_valid_utf8(std::string_view bytes, std::string& room, bool wtf8) {
  if (is_valid_utf8(bytes)) return bytes;
  room = to_valid_utf8(bytes, wtf8);
  return room;
}

std::string utf16_to_wtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t unit = units[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    // A surrogate without its partner arrives here unchanged and takes three bytes: D800 becomes
    // ED A0 80.
    append_utf8(out, unit);
  }
  return out;
}

// Expects WTF-8 and decodes by the lead byte alone, without validating the bytes that follow.
std::u16string wtf8_to_utf16(std::string_view bytes) {
  std::u16string out;
  // Enough for the whole result, since no sequence yields more units than it has bytes.
  out.reserve(bytes.size());
  std::size_t i = 0;
  // Positions past the end count as zero bits, so a truncated last sequence is never read beyond
  // the text.
  const auto cont = [&](std::size_t k) -> std::uint32_t {
    return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) & 0x3F : 0;
  };
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::uint32_t code_point;
    if (lead < 0x80) {
      code_point = lead;
      i += 1;
    } else if (lead < 0xE0) {
      code_point = ((lead & 0x1F) << 6) | cont(i + 1);
      i += 2;
    } else if (lead < 0xF0) {
      code_point = ((lead & 0x0F) << 12) | (cont(i + 1) << 6) | cont(i + 2);
      i += 3;
    } else {
      code_point = ((lead & 0x07) << 18) | (cont(i + 1) << 12) | (cont(i + 2) << 6) | cont(i + 3);
      i += 4;
    }
    // Above the 16-bit range the value is split into a pair: 0x1F600 leaves 0xF600, giving D83D
    // and DE00.
    if (code_point >= 0x10000) {
      code_point -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code_point));
    }
  }
  return out;
}

std::string human_bytes(std::uint64_t n) {
  if (n < 1024) return fmt::format("{} B", n);
  static constexpr std::array<std::string_view, 4> kUnits = {"KB", "MB", "GB", "TB"};
  double x = static_cast<double>(n) / 1024.0;
  std::size_t unit = 0;
  // 1536 stays at 1.5 KB and 1048576 moves on to 1.0 MB; at TB the division stops, so larger
  // counts just show a larger number.
  while (x >= 1024.0 && unit + 1 < kUnits.size()) {
    x /= 1024.0;
    ++unit;
  }
  return fmt::format("{:.1f} {}", x, kUnits[unit]);
}

}  // namespace platform
