#pragma once

#include <string>
#include <string_view>

namespace rules {

// The form in which patterns and paths are compared: Unicode white space
// trimmed at both ends, "/" turned into "\", every trailing "\" removed.
// Letter case is kept.
std::string normalize(std::string_view text);

}  // namespace rules
