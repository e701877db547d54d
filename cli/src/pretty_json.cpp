#include "pretty_json.h"

#include <array>
#include <charconv>

namespace zov_cli {
namespace {

constexpr std::size_t kIndent = 2;

// The short escape of a byte, or 0 when it has none.
char short_escape(char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// Bytes a JSON string cannot hold as they are, by byte value.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

}  // namespace

void PrettyJson::member(std::string_view name, std::string_view text) {
  key(name);
  string(text);
}

void PrettyJson::member(std::string_view name, std::uint64_t number) {
  key(name);
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out_.append(digits, end);
}

void PrettyJson::open(char bracket) {
  if (depth_ != 0) next_item();
  out_.push_back(bracket);
  ++depth_;
  empty_ = true;
}

void PrettyJson::open(std::string_view name, char bracket) {
  key(name);
  out_.push_back(bracket);
  ++depth_;
  empty_ = true;
}

void PrettyJson::close(char bracket) {
  --depth_;
  if (!empty_) {
    out_.push_back('\n');
    out_.append(depth_ * kIndent, ' ');
  }
  out_.push_back(bracket);
  // The enclosing container now holds this one.
  empty_ = false;
}

void PrettyJson::next_item() {
  if (!empty_) out_.push_back(',');
  out_.push_back('\n');
  out_.append(depth_ * kIndent, ' ');
  empty_ = false;
}

void PrettyJson::key(std::string_view name) {
  next_item();
  string(name);
  out_.append(": ");
}

void PrettyJson::string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_.push_back('"');
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!kNeedsEscape[static_cast<unsigned char>(c)]) continue;
    out_.append(text.substr(begin, i - begin));
    begin = i + 1;
    out_.push_back('\\');
    if (const char escape = short_escape(c)) {
      out_.push_back(escape);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out_.append("u00");
      out_.push_back(kHex[byte >> 4]);
      out_.push_back(kHex[byte & 0xF]);
    }
  }
  out_.append(text.substr(begin));
  out_.push_back('"');
}

}  // namespace zov_cli
