/*
 * Formats a byte count by dividing by 1024 until the value is below 1024 or the unit is TB.
 */
#include "report/human_bytes.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace report {

std::string human_bytes(std::uint64_t n) {
  if (n < 1024) return fmt::format("{} B", n);
  static constexpr std::array<std::string_view, 4> kUnits = {"KB", "MB", "GB", "TB"};
  double x = static_cast<double>(n) / 1024.0;
  std::size_t unit = 0;
  // The test on unit + 1 keeps the index inside kUnits, so 2 to the power of 50 reads as "1024.0
  // TB".
  while (x >= 1024.0 && unit + 1 < kUnits.size()) {
    x /= 1024.0;
    ++unit;
  }
  return fmt::format("{:.1f} {}", x, kUnits[unit]);
}

}  // namespace report
