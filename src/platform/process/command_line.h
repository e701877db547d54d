#pragma once
// Windows command lines; pure, built on every target.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument in the standard quoting that the C runtime's parser undoes:
// unchanged when it holds no blank, tab, line feed or double quote and is not
// empty; otherwise in double quotes, with backslashes doubled where they
// precede a quote.
std::string quote_windows_argument(std::string_view argument);

// The program and its arguments, each quoted, separated by blanks.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace platform
