/*
 * Runs argument lists through parse_arguments and compares the outcome and the options with a
 * table. Parsing goes left to right, and the first help or unknown option decides the outcome,
 * while options read before it stay in the result.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace {

using zov_cli::ParsedArguments;
using Outcome = zov_cli::ParsedArguments::Outcome;

// A value option takes the next argument whatever it looks like: in "--depth --json D:\data" the
// depth swallows --json, which is no number, so depth is 1 and json stays false. A bad value puts
// the default back instead of keeping an earlier one: "--depth 5 --depth -1" gives 1. Depth ends
// at 4294967295, and one more also gives 1.
TEST(Options, ReadsArgumentsInOrder) {
  const struct {
    std::vector<std::string> arguments;
    Outcome outcome;
    bool json;
    std::uint32_t depth;
    std::uint64_t top;
    // Tells no path at all from an empty path argument, which is kept as "".
    std::optional<std::string> path;
  } cases[] = {
      {{}, Outcome::run, false, 1, 20, std::nullopt},
      {{"D:\\data", "--depth"}, Outcome::run, false, 1, 20, "D:\\data"},
      {{"--depth", "--json", "D:\\data"}, Outcome::run, false, 1, 20, "D:\\data"},
      {{"a", "b"}, Outcome::run, false, 1, 20, "b"},
      {{""}, Outcome::run, false, 1, 20, ""},
      {{"--json", "x", "--depth", "+3", "--top", "0"}, Outcome::run, true, 3, 0, "x"},
      {{"--depth", "4294967295"}, Outcome::run, false, 4294967295u, 20, std::nullopt},
      {{"--depth", "4294967296"}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--depth", "5", "--depth", "-1"}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--depth", "007"}, Outcome::run, false, 7, 20, std::nullopt},
      {{"--top", "18446744073709551615"}, Outcome::run, false, 1, 18446744073709551615ull, std::nullopt},
      {{"--top", "18446744073709551616"}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--top", " 5"}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--top", "+"}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--top", ""}, Outcome::run, false, 1, 20, std::nullopt},
      {{"--depth", "-h", "p"}, Outcome::run, false, 1, 20, "p"},
      {{"-h", "--bogus"}, Outcome::help, false, 1, 20, std::nullopt},
      {{"x", "--help"}, Outcome::help, false, 1, 20, "x"},
      {{"--bogus", "-h"}, Outcome::unknown_option, false, 1, 20, std::nullopt},
      {{"--JSON"}, Outcome::unknown_option, false, 1, 20, std::nullopt},
      {{"-"}, Outcome::unknown_option, false, 1, 20, std::nullopt},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = zov_cli::parse_arguments(c.arguments);
    // Names the failing row, since the checks share one loop.
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.outcome, c.outcome) << label;
    EXPECT_EQ(parsed.options.json, c.json) << label;
    EXPECT_EQ(parsed.options.depth, c.depth) << label;
    EXPECT_EQ(parsed.options.top, c.top) << label;
    EXPECT_EQ(parsed.options.path, c.path) << label;
  }
  EXPECT_EQ(zov_cli::parse_arguments({"--bogus", "-h"}).unknown_option, "--bogus");
}

TEST(Options, UsageTextHasSevenLines) {
  const std::string_view usage = zov_cli::kUsageText;
  // Counts line ends, so the last line must have one too.
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 7);
  EXPECT_TRUE(usage.starts_with("Vorntide CLI v0.9.11\n用法: zov-cli <path> [--json] [--depth N] [--top N]\n"));
  EXPECT_TRUE(usage.ends_with("只看不删,全程本机。\n"));
}

}  // namespace
