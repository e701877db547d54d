#pragma once

#include <cstdint>
#include <string>

namespace report {

// "{n} B" below 1024, otherwise one decimal and KB, MB, GB or TB in steps of
// 1024 ("1.5 KB"); units stop at TB.
std::string human_bytes(std::uint64_t n);

}  // namespace report
