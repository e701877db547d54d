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
  enum class Kind {
    none,           // empty: matches nothing
    name,           // a last path component, compared A to Z case-insensitively
    name_wildcard,  // a last path component with "*" or "?"
    path,           // a path and everything below it
    path_wildcard,  // a whole path with "*" or "?"
  };
  std::string normal;            // normalised pattern
  std::u32string lowered;        // lower-cased code points, for wildcard patterns
  Kind kind = Kind::none;
  bool has_placeholder = false;  // begins with "?:"
  std::size_t separators = 0;    // number of "\" in `normal`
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
