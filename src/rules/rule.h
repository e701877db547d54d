#pragma once
// Cleanup rules, the result of evaluating a path against them, and the
// built-in table.

#include <string>
#include <string_view>
#include <vector>

namespace rules {

enum class State { red, green };

// "red" or "green".
std::string_view state_name(State state);

struct Rule {
  std::string pattern;
  State state = State::red;
  std::string reason;
  std::string action;

  bool operator==(const Rule&) const = default;
};

inline constexpr std::string_view kSourceBuiltin = "builtin";
inline constexpr std::string_view kSourceUser = "user";

struct RuleMatch {
  std::string reason;
  std::string action;
  std::string pattern;      // as written in the rule
  std::string_view source;  // kSourceBuiltin or kSourceUser
  State state = State::red;

  bool operator==(const RuleMatch&) const = default;
};

// The 37 built-in rules in table order, built once on first use.
const std::vector<Rule>& BUILTIN_RULES();

}  // namespace rules
