#pragma once
// Pretty-printed JSON handed on in pieces, in the layout of the shared JSON
// type's dump with an indent of 2: one member or element per line,
// "key": value, empty containers as "[]" and "{}", strings with only '"',
// '\', and control characters escaped (lower-case \u00xx where no short form
// exists). Strings must be valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "text_sink.h"

namespace zov_cli {

class PrettyJson {
 public:
  // Writes into `out`, which it hands to `sink` and empties whenever it
  // holds `piece_size` bytes or more before the next member or element, so
  // that a piece always ends with a whole value; after the sink has refused
  // a piece, the text is dropped.
  PrettyJson(std::string& out, TextSink sink, std::size_t piece_size)
      : out_(out), sink_(std::move(sink)), piece_size_(piece_size) {}

  // Hands what `out` still holds to the sink; whether the sink took all the
  // text.
  bool flush();

  // A container at the top or as the next element of an array.
  void open_object() { open('{'); }
  void open_array() { open('['); }
  // A container as the value of the next member.
  void open_object(std::string_view key) { open(key, '{'); }
  void open_array(std::string_view key) { open(key, '['); }
  void close_object() { close('}'); }
  void close_array() { close(']'); }

  void member(std::string_view key, std::string_view text);
  void member(std::string_view key, std::uint64_t number);

 private:
  void open(char bracket);
  void open(std::string_view key, char bracket);
  void close(char bracket);
  // The comma, line feed and indent before a member or element.
  void next_item();
  void key(std::string_view name);
  void string(std::string_view text);

  std::string& out_;
  TextSink sink_;
  std::size_t piece_size_ = 0;
  bool sink_took_all_ = true;
  std::string line_start_ = "\n";  // a line feed and the indent of the innermost container's items
  bool empty_ = true;              // nothing written yet in the innermost open container
};

}  // namespace zov_cli
