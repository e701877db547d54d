#include <gtest/gtest.h>

#include "report/human_bytes.h"

namespace {

TEST(HumanBytes, FormatsEachUnitRange) {
  const struct {
    std::uint64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1280, "1.2 KB"},        // exactly 1.25: the half goes to the even digit
      {1792, "1.8 KB"},        // exactly 1.75
      {1048575, "1024.0 KB"},  // the unit steps before rounding
      {1048576, "1.0 MB"},
      {1073741824, "1.0 GB"},
      {1099511627776, "1.0 TB"},
      {1125899906842624, "1024.0 TB"},
      {18446744073709551615ull, "16777216.0 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(report::human_bytes(c.bytes), c.text) << c.bytes;
}

}  // namespace
