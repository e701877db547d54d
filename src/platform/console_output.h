#pragma once

#include <string_view>

namespace platform {

// Writes UTF-8 text to standard output or standard error unchanged (no line
// feed translation); a console shows it as Unicode text. False on failure.
bool write_standard_output(std::string_view text);
bool write_standard_error(std::string_view text);

}  // namespace platform
