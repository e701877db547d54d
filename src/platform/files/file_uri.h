#pragma once

#include <string>
#include <string_view>

namespace platform {

// "file://" and the absolute POSIX path with every byte but the unreserved
// characters and "/" percent-encoded; pure.
std::string file_uri(std::string_view absolute_path);

}  // namespace platform
