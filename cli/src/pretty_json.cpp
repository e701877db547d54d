#include "pretty_json.h"

#include <array>
#include <charconv>
#include <cstring>

namespace zov_cli {
namespace {

constexpr std::size_t kIndent = 2;

// The short escape of a byte, or 0 when it has none.
char short_escape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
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

// Whether any of the eight bytes of `word` needs an escape: one below 0x20,
// '"' or '\'. (A byte below n leaves its top bit set in word - n per byte,
// where the byte itself had it clear; a borrow only starts at such a byte.)
bool word_needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  const auto has_below = [](std::uint64_t w, std::uint64_t n) { return (w - kOnes * n) & ~w & kTops; };
  return (has_below(word, 0x20) | has_below(word ^ (kOnes * '"'), 1) | has_below(word ^ (kOnes * '\\'), 1)) != 0;
}

// The length of the start of `text` that needs no escape, eight bytes at a
// time and at least up to the first byte that does.
std::size_t plain_run(std::string_view text) {
  std::size_t i = 0;
  for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word_needs_escape(word)) break;
  }
  while (i < text.size() && !kNeedsEscape[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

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

bool PrettyJson::flush() {
  if (sink_took_all_) sink_took_all_ = sink_(out_);
  out_.clear();
  return sink_took_all_;
}

void PrettyJson::open(char bracket) {
  // A container at the top starts no line; one inside has an indent.
  if (line_start_.size() > 1) next_item();
  out_.push_back(bracket);
  line_start_.append(kIndent, ' ');
  empty_ = true;
}

void PrettyJson::open(std::string_view name, char bracket) {
  key(name);
  out_.push_back(bracket);
  line_start_.append(kIndent, ' ');
  empty_ = true;
}

void PrettyJson::close(char bracket) {
  line_start_.resize(line_start_.size() - kIndent);
  if (!empty_) out_.append(line_start_);
  out_.push_back(bracket);
  // The enclosing container now holds this one.
  empty_ = false;
}

void PrettyJson::next_item() {
  if (out_.size() >= piece_size_) flush();
  if (!empty_) out_.push_back(',');
  out_.append(line_start_);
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
  for (;;) {
    const std::size_t plain = plain_run(text);
    out_.append(text.substr(0, plain));
    if (plain == text.size()) break;
    const char c = text[plain];
    text.remove_prefix(plain + 1);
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
  out_.push_back('"');
}

}  // namespace zov_cli
