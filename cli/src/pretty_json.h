#pragma once
// Pretty-printed JSON written straight into a string, in the layout of the
// shared JSON type's dump with an indent of 2: one member or element per
// line, "key": value, empty containers as "[]" and "{}", strings with only
// '"', '\', and control characters escaped (lower-case \u00xx where no short
// form exists). Strings must be valid UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace zov_cli {

class PrettyJson {
 public:
  explicit PrettyJson(std::string& out) : out_(out) {}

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
  std::string line_start_ = "\n";  // a line feed and the indent of the innermost container's items
  bool empty_ = true;              // nothing written yet in the innermost open container
};

}  // namespace zov_cli
