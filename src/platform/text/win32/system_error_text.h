#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's message for a Windows error code, without its line end.
std::string system_error_text(std::uint32_t code);

}  // namespace platform
