#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pretty_json.h"

namespace {

using Json = nlohmann::ordered_json;

// A piece size that hands the whole text over at the end.
constexpr std::size_t kWhole = SIZE_MAX;

// Every byte below 0x80 and a few characters beyond, one string each; then
// bytes that need escapes at each place in strings longer than a machine
// word, and long runs of bytes beside those that do.
std::vector<std::string> tricky_strings() {
  std::vector<std::string> strings;
  for (int c = 0; c < 0x80; ++c) strings.push_back("x" + std::string(1, static_cast<char>(c)) + "y");
  strings.insert(strings.end(), {"", "\\\\", "\"\"", "ü", "日本語", "\xF0\x9F\x98\x80", "\x7F", "a\tb\nc\r\b\f"});
  for (const char c : {'\0', '\x01', '\x1F', '"', '\\', '\n'}) {
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = c;
      strings.push_back(text);
    }
  }
  for (const char c : {'\x20', '!', '#', '[', ']', '\x7F'}) strings.emplace_back(19, c);
  strings.push_back("üüüüüüüüü日本語日本語日本語\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  return strings;
}

// The same document written both ways: the shared JSON type's dump with an
// indent of 2 is the layout the reports keep.
TEST(PrettyJson, WritesWhatTheSharedJsonDumpWrites) {
  std::string out;
  std::string buffer;
  zov_cli::PrettyJson json(buffer, zov_cli::append_to(out), kWhole);
  Json expected = Json::object();

  json.open_object();
  json.member("zero", std::uint64_t{0});
  json.member("max", UINT64_MAX);
  expected["zero"] = 0u;
  expected["max"] = UINT64_MAX;

  json.open_array("strings");
  Json strings = Json::array();
  for (const std::string& text : tricky_strings()) {
    json.open_object();
    json.member(text, text);
    json.close_object();
    strings.push_back(Json{{text, text}});
  }
  json.close_array();
  expected["strings"] = strings;

  json.open_array("empty array");
  json.close_array();
  expected["empty array"] = Json::array();
  json.open_object("empty object");
  json.close_object();
  expected["empty object"] = Json::object();

  json.open_array("nested");
  json.open_array();
  json.open_object();
  json.close_object();
  json.open_array();
  json.close_array();
  json.close_array();
  json.open_object();
  json.open_object("inner");
  json.member("n", std::uint64_t{7});
  json.close_object();
  json.close_object();
  json.close_array();
  expected["nested"] = Json::array({Json::array({Json::object(), Json::array()}), Json{{"inner", {{"n", 7}}}}});
  json.close_object();
  json.flush();

  EXPECT_EQ(out, expected.dump(2));
}

// An array of one-member objects, one per tricky string.
void write_strings(zov_cli::PrettyJson& json) {
  json.open_object();
  json.open_array("strings");
  for (const std::string& text : tricky_strings()) {
    json.open_object();
    json.member(text, text);
    json.close_object();
  }
  json.close_array();
  json.close_object();
}

TEST(PrettyJson, HandsTheTextToASinkInPiecesThatEachEndWithAWholeValue) {
  std::string whole;
  std::string whole_buffer;
  zov_cli::PrettyJson plain(whole_buffer, zov_cli::append_to(whole), kWhole);
  write_strings(plain);
  plain.flush();

  constexpr std::size_t kPieceSize = 100;
  std::vector<std::string> pieces;
  std::string buffer;
  zov_cli::PrettyJson json(
      buffer,
      [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
      },
      kPieceSize);
  write_strings(json);
  EXPECT_TRUE(json.flush());

  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    joined += pieces[i];
    if (i + 1 == pieces.size()) break;
    EXPECT_GE(pieces[i].size(), kPieceSize) << i;
    // The next piece starts where a member or element would: a value ends each piece.
    EXPECT_TRUE(pieces[i + 1].starts_with(",\n") || pieces[i + 1].starts_with("\n")) << pieces[i + 1];
  }
  EXPECT_GT(pieces.size(), 10u);
  EXPECT_EQ(joined, whole);
}

TEST(PrettyJson, ASinkThatRefusesAPieceIsHandedNoMore) {
  std::size_t handed = 0;
  std::string buffer;
  zov_cli::PrettyJson json(
      buffer,
      [&handed](std::string_view) {
        ++handed;
        return false;
      },
      100);
  write_strings(json);
  EXPECT_FALSE(json.flush());
  EXPECT_EQ(handed, 1u);
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
