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
  std::string normal;      // normalised pattern
  std::u32string lowered;  // lower-cased code points, for wildcard patterns
  Kind kind = Kind::none;
  bool has_placeholder = false;  // begins with "?:"
  std::size_t separators = 0;    // number of "\" in `normal`
};

CompiledPattern compile_pattern(std::string_view pattern);

class RuleEngine {
 public:
  // An engine with the built-in rules only.
  RuleEngine();
  explicit RuleEngine(std::vector<Rule> user_rules);

  // Reads "rules.json" beside the running executable; without a readable,
  // valid file the engine has no user rules. Never fails.
  static RuleEngine from_exe_dir();
  static RuleEngine from_file(const std::filesystem::path& file);

  // The winning rule for a display path (no long-path prefix), if any.
  std::optional<RuleMatch> evaluate(std::string_view path) const;
  // The same found by trying every rule in turn: the reference for evaluate,
  // which tries only the rules that the path's shape leaves possible.
  std::optional<RuleMatch> evaluate_every_rule(std::string_view path) const;

  const std::vector<Rule>& user_rules() const { return user_rules_; }

 private:
  // Ranks (user rules first, then the built-in rows, each in written order)
  // grouped by the one figure of a path that rules most of them out.
  struct Index {
    std::vector<std::vector<std::size_t>> names_by_length;
    std::vector<std::vector<std::size_t>> wildcard_paths_by_separators;
    std::vector<std::size_t> drive_paths;  // plain paths from "?:", only for paths with a drive letter
    std::vector<std::size_t> others;
  };

  std::size_t rule_count() const;
  const Rule& rule_at(std::size_t rank) const;
  const CompiledPattern& pattern_at(std::size_t rank) const;
  std::optional<RuleMatch> match_at(std::size_t rank) const;
  void build_index();

  std::vector<Rule> user_rules_;
  std::vector<CompiledPattern> user_patterns_;
  Index index_;
};

}  // namespace rules
