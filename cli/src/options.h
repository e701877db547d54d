#pragma once
// The console program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zov_cli {

inline constexpr std::string_view kVersion = "0.9.11";

// Seven lines, each ending with a line feed.
extern const std::string_view kUsageText;

struct Options {
  bool json = false;
  std::uint32_t depth = 1;
  std::uint64_t top = 20;
  std::optional<std::string> path;
};

struct ParsedArguments {
  enum class Outcome { run, help, unknown_option };
  Outcome outcome = Outcome::run;
  Options options;
  std::string unknown_option;  // with Outcome::unknown_option
};

// Reads the arguments (without the program name) in order; "-h" or "--help"
// and the first unknown option end the reading.
ParsedArguments parse_arguments(const std::vector<std::string>& arguments);

// An unsigned decimal number up to `max`, optionally with a leading "+".
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max);

}  // namespace zov_cli
