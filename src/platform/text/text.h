#pragma once
// Texts: UTF-8 and UTF-16 conversions, and byte counts as people read them;
// pure, built on every target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whether this platform's names are WTF-8, converted from UTF-16 that may
// hold unpaired surrogates (Windows), rather than raw bytes.
#ifdef _WIN32
inline constexpr bool kNamesAreWtf8 = true;
#else
inline constexpr bool kNamesAreWtf8 = false;
#endif

// Length of the valid UTF-8 sequence at `i` of `bytes`, or 0 when it is invalid.
std::size_t valid_utf8_sequence_length(std::string_view bytes, std::size_t i);
// Bytes of the invalid sequence at `i` that one U+FFFD replaces (at least 1):
// its maximal prefix, or with `wtf8` the three bytes of an encoded surrogate.
std::size_t invalid_utf8_run_length(std::string_view bytes, std::size_t i, bool wtf8 = kNamesAreWtf8);

// Copies `bytes` to `out` with each invalid sequence replaced by U+FFFD: a
// maximal invalid prefix each, and with `wtf8` an unpaired surrogate as one
// (it was one UTF-16 unit). Allocates nothing itself.
template <typename Out>
Out copy_as_valid_utf8(Out out, std::string_view bytes, bool wtf8 = kNamesAreWtf8) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = valid_utf8_sequence_length(bytes, i);
    const std::string_view piece = length > 0 ? bytes.substr(i, length) : kReplacement;
    for (const char byte : piece) *out++ = byte;
    i += length > 0 ? length : invalid_utf8_run_length(bytes, i, wtf8);
  }
  return out;
}

// Valid UTF-8 copy of `bytes`, invalid sequences replaced as above.
std::string to_valid_utf8(std::string_view bytes, bool wtf8 = kNamesAreWtf8);

bool is_valid_utf8(std::string_view bytes);

// `bytes` themselves when they are valid UTF-8, else their valid copy made
// in `room`.
std::string_view as_valid_utf8(std::string_view bytes, std::string& room, bool wtf8 = kNamesAreWtf8);

// UTF-16 to WTF-8: an unpaired surrogate keeps its own three-byte form, so the
// conversion back yields the same units.
std::string utf16_to_wtf8(std::u16string_view units);
std::u16string wtf8_to_utf16(std::string_view bytes);

// "{n} B" below 1024, otherwise one decimal and KB, MB, GB or TB in steps of
// 1024 ("1.5 KB"); units stop at TB.
std::string human_bytes(std::uint64_t n);

}  // namespace platform
