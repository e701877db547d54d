#pragma once
// Counts of bytes, files and folders: sums that stop at the largest value
// instead of wrapping around, so that no entry can make a total smaller.

#include <cstdint>
#include <limits>

namespace platform {

constexpr std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace platform
