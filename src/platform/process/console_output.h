#pragma once

#include <string>
#include <string_view>

namespace platform {

// What became of a write to a standard stream.
struct OutputStatus {
  enum class Kind {
    written,      // all of it
    reader_gone,  // a pipe whose reading end is closed
    failed,       // any other failure, told by `error`
  };
  Kind kind = Kind::written;
  std::string error;  // the system's text for `failed`
};

// Writes UTF-8 text to standard output or standard error unchanged (no line
// feed translation); a console shows it as Unicode text.
OutputStatus write_standard_output(std::string_view text);
OutputStatus write_standard_error(std::string_view text);

}  // namespace platform
