/*
 * Turns the command line into options in one pass, where a later argument replaces an earlier one
 * of its kind. A missing or malformed number does not stop the run: parse_unsigned answers nullopt
 * and parse_arguments puts in the default. Help and unknown options return at once, with the rest
 * unread.
 */
#include "options.h"

#include <limits>

namespace zov_cli {

const std::string_view kUsageText =
    "Vorntide CLI v0.9.11\n"
    "用法: zov-cli <path> [--json] [--depth N] [--top N]\n"
    "  <path>   要分析的目录或盘符\n"
    "  --json   JSON 输出(含树明细与全部绿标清单)\n"
    "  --depth  明细保留层级(默认 1,总量统计始终全树)\n"
    "  --top    文本输出每清单条数上限(默认 20)\n"
    "内置 37 条红绿规则 + exe 同目录 rules.json 用户规则;只看不删,全程本机。\n";

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so that the next line cannot pass `max`, given a `max` of at
    // least 9. With 255 and value 25, digit 5 passes (250 / 10 = 25) and 6 fails (249 / 10 = 24).
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

ParsedArguments parse_arguments(const std::vector<std::string>& arguments) {
  constexpr Options kDefaults;
  ParsedArguments parsed;
  Options& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The value after "--depth" or "--top", whatever it is.
    const auto take_value = [&]() -> std::string_view {
      // The index moves past the value even if it looks like an option: `--depth --json` leaves
      // the depth at its default and JSON off.
      if (++i < arguments.size()) return arguments[i];
      return {};
    };
    if (argument == "-h" || argument == "--help") {
      parsed.outcome = ParsedArguments::Outcome::help;
      return parsed;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--depth") {
      const auto depth = parse_unsigned(take_value(), std::numeric_limits<std::uint32_t>::max());
      options.depth = depth ? static_cast<std::uint32_t>(*depth) : kDefaults.depth;
    } else if (argument == "--top") {
      options.top = parse_unsigned(take_value(), std::numeric_limits<std::uint64_t>::max()).value_or(kDefaults.top);
    } else if (argument.starts_with('-')) {
      parsed.outcome = ParsedArguments::Outcome::unknown_option;
      parsed.unknown_option = argument;
      return parsed;
    } else {
      options.path = argument;
    }
  }
  return parsed;
}

}  // namespace zov_cli
