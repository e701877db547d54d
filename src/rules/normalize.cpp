/*
 * Trims a text by whole code points and then unifies its separators, so that " C:/Temp/ " becomes
 * "C:\Temp".
 */
#include "rules/normalize.h"

#include <algorithm>

#include "rules/utf8.h"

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
    // Steps back over UTF-8 continuation bytes to where the last code point may begin.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    // The decoded code point has to end exactly at the current end; otherwise the tail is kept as
    // it is.
    if (!is_white_space(decode_code_point(text, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string normalize(std::string_view text) {
  // Trimming comes first, since a space after the last separator would hide it from the removal
  // below.
  std::string out(trim_white_space(text));
  // Written without a branch so that it runs on many bytes at once.
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c == '/' ? '\\' : c; });
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace rules
