#pragma once
// Picks the cleanup rule that applies to a path: the user's rules first, then
// the built-in table; the longest normalised pattern wins, the earlier one on
// a tie.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule.h"

namespace rules {

// A rule's pattern prepared for comparison.
struct CompiledPattern {
  std::string normal;            // normalised pattern
  std::u32string lowered;        // lower-cased code points, for wildcard patterns
  bool has_placeholder = false;  // begins with "?:"
  bool is_wildcard = false;
  bool is_path = false;
  std::size_t separators = 0;  // number of "\" in `normal`
};

CompiledPattern compile_pattern(std::string_view pattern);

class RuleEngine {
 public:
  // An engine with the built-in rules only.
  RuleEngine() = default;
  explicit RuleEngine(std::vector<Rule> user_rules);

  // Reads "rules.json" beside the running executable; without a readable,
  // valid file the engine has no user rules. Never fails.
  static RuleEngine from_exe_dir();
  static RuleEngine from_file(const std::filesystem::path& file);

  // The winning rule for a display path (no long-path prefix), if any.
  std::optional<RuleMatch> evaluate(std::string_view path) const;

  const std::vector<Rule>& user_rules() const { return user_rules_; }

 private:
  std::vector<Rule> user_rules_;
  std::vector<CompiledPattern> user_patterns_;
};

}  // namespace rules
