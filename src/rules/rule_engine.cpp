/*
 * Finds the one rule that decides about a path, among the user's rules and the built-in ones. Each
 * pattern is compiled once into a kind and a comparable form, and an index groups the patterns'
 * ranks by what a path must have to match them. An evaluation normalises the path, tries the
 * groups that fit and keeps the match with the longest pattern. User rules take the ranks before
 * the built-in ones, so they win when lengths are equal.
 */
#include "rules/rule_engine.h"

#include <algorithm>

#include "rules/pattern_match.h"
#include "rules/rules_file.h"
#include "rules/unicode_lower.h"

namespace rules {
namespace {

constexpr std::string_view kPlaceholder = "?:";

// Folds only A to Z, so two texts that match have the same byte length; the index by name length
// rests on this. The size test has to come first, because the comparison is bounded by the first
// text alone.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// A normalised path as one kind of rule sees it, lower-cased on demand.
class Subject {
 public:
  // For "C:\Temp\a.txt" the name is "a.txt"; a text without a separator is its own name.
  explicit Subject(std::string text) : text_(std::move(text)) {
    const std::size_t last = text_.rfind('\\');
    name_ = last == std::string::npos ? std::string_view(text_) : std::string_view(text_).substr(last + 1);
  }
  // The name is a view into this object's own text, so a copy would point into the other object.
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  std::string_view text() const { return text_; }
  std::string_view name() const { return name_; }
  std::size_t separators() {
    if (!separators_) {
      // Summed without a branch so that it runs on many bytes at once.
      std::size_t count = 0;
      for (const char c : text_) count += c == '\\' ? 1 : 0;
      separators_ = count;
    }
    return *separators_;
  }

  // The lower-cased form is made on first request and kept, so a path that no wildcard pattern
  // gets near never pays for it.
  const std::u32string& lowered_text() {
    if (!lowered_text_) lowered_text_ = lower_case_code_points(text_);
    return *lowered_text_;
  }
  const std::u32string& lowered_name() {
    if (!lowered_name_) lowered_name_ = lower_case_code_points(name_);
    return *lowered_name_;
  }

 private:
  std::string text_;
  std::string_view name_;
  std::optional<std::size_t> separators_;
  std::optional<std::u32string> lowered_text_;
  std::optional<std::u32string> lowered_name_;
};

// The normalised path, and the same with its drive letter replaced by "?"
// for patterns that begin with the drive placeholder.
class Subjects {
 public:
  explicit Subjects(std::string_view path) : plain_(normalize(path)) {
    // Only the second byte is examined: "c:\temp" gets the second form "?:\temp", while
    // "\\server\share" has none.
    if (plain_.text().size() >= 2 && plain_.text()[1] == ':') {
      std::string replaced(plain_.text());
      replaced[0] = '?';
      // Built in place, since a subject can be neither copied nor moved.
      with_placeholder_.emplace(std::move(replaced));
    }
  }

  Subject& for_pattern(const CompiledPattern& pattern) {
    return pattern.has_placeholder && with_placeholder_ ? *with_placeholder_ : plain_;
  }
  Subject& plain() { return plain_; }
  // The "?:" form, for paths with a drive letter.
  Subject* with_drive() { return with_placeholder_ ? &*with_placeholder_ : nullptr; }

 private:
  Subject plain_;
  std::optional<Subject> with_placeholder_;
};

// The prefix has to end at a component border: "?:\Boot" matches itself and "?:\Boot\x", but not
// "?:\Bootmgr".
bool path_prefix_matches(std::string_view pattern, std::string_view text) {
  if (text.size() < pattern.size() || !ascii_equal_ignoring_case(text.substr(0, pattern.size()), pattern)) return false;
  return text.size() == pattern.size() || text[pattern.size()] == '\\';
}

// The cheap tests come first: most paths match no rule.
bool matches(const CompiledPattern& pattern, Subject& subject) {
  using Kind = CompiledPattern::Kind;
  switch (pattern.kind) {
    case Kind::none: return false;
    case Kind::name: return ascii_equal_ignoring_case(pattern.normal, subject.name());
    case Kind::name_wildcard:
      // The first test reads the raw bytes at the ends of the name, so most mismatches are settled
      // before the name is lower-cased.
      return wildcard_may_match(pattern.lowered, subject.name()) &&
             wildcard_match_lowered(pattern.lowered, subject.lowered_name());
    case Kind::path: return path_prefix_matches(pattern.normal, subject.text());
    case Kind::path_wildcard:
      // Neither "*" nor "?" matches "\", so the separators must pair up.
      return pattern.separators == subject.separators() && wildcard_may_match(pattern.lowered, subject.text()) &&
             wildcard_match_lowered(pattern.lowered, subject.lowered_text());
  }
  return false;
}

const std::vector<CompiledPattern>& builtin_patterns() {
  static const std::vector<CompiledPattern> patterns = [] {
    std::vector<CompiledPattern> compiled;
    // Keeps the table's order, so that one position serves for a rule and its compiled pattern.
    for (const Rule& rule : BUILTIN_RULES()) compiled.push_back(compile_pattern(rule.pattern));
    return compiled;
  }();
  return patterns;
}

// The winner so far: the highest score, the lowest rank among equals.
class Best {
 public:
  // As equal scores are settled by rank, the winner does not depend on the order in which rules
  // are tried. The indexed search needs this, for it goes through groups and not through ranks in
  // order.
  bool could_take(std::size_t rank, std::size_t score) const {
    return !rank_ || score > score_ || (score == score_ && rank < *rank_);
  }
  void take(std::size_t rank, std::size_t score) {
    rank_ = rank;
    score_ = score;
  }
  std::optional<std::size_t> rank() const { return rank_; }

 private:
  std::optional<std::size_t> rank_;
  std::size_t score_ = 0;
};

const std::vector<std::size_t>& at_or_empty(const std::vector<std::vector<std::size_t>>& groups, std::size_t key) {
  // The result is a reference, so the empty list has to outlive the call.
  static const std::vector<std::size_t> kNone;
  return key < groups.size() ? groups[key] : kNone;
}

// Lets the rule of `rank` win where it can and its pattern matches.
void try_rule(const CompiledPattern& pattern, std::size_t rank, Subjects& subjects, Best& best) {
  // The score is the byte length of the normalised pattern, with the placeholder and wildcards
  // counted like other characters.
  const std::size_t score = pattern.normal.size();
  // A rule that could not win is not matched at all.
  if (best.could_take(rank, score) && matches(pattern, subjects.for_pattern(pattern))) best.take(rank, score);
}

void add_at(std::vector<std::vector<std::size_t>>& groups, std::size_t key, std::size_t rank) {
  // The key is used as an index: key 12 in an empty list makes 13 groups, the first 12 of them
  // empty.
  if (groups.size() <= key) groups.resize(key + 1);
  groups[key].push_back(rank);
}

}  // namespace

CompiledPattern compile_pattern(std::string_view pattern) {
  CompiledPattern compiled;
  compiled.normal = normalize(pattern);
  const std::string_view normal = compiled.normal;
  compiled.has_placeholder = normal.starts_with(kPlaceholder);
  // The "?" of the drive placeholder must not count as a wildcard, or a plain path such as
  // "?:\Boot" would lose its prefix matching.
  const std::string_view rest = compiled.has_placeholder ? normal.substr(kPlaceholder.size()) : normal;
  const bool is_wildcard = rest.find_first_of("*?") != std::string_view::npos;
  const bool is_path = normal.find('\\') != std::string_view::npos;
  using Kind = CompiledPattern::Kind;
  // Thus "Temp" is a name, "thumbcache_*" a wildcard name, "?:\Boot" a path and
  // "?:\Users\*\.m2\repository" a wildcard path. An empty pattern gets the kind that matches
  // nothing.
  compiled.kind = normal.empty() ? Kind::none
                  : is_path      ? (is_wildcard ? Kind::path_wildcard : Kind::path)
                                 : (is_wildcard ? Kind::name_wildcard : Kind::name);
  compiled.separators = static_cast<std::size_t>(std::count(normal.begin(), normal.end(), '\\'));
  // The plain kinds compare the normal form, so they need no lower-cased one.
  if (is_wildcard) compiled.lowered = lower_case_code_points(normal);
  return compiled;
}

RuleEngine::RuleEngine() { build_index(); }

RuleEngine::RuleEngine(std::vector<Rule> user_rules) : user_rules_(std::move(user_rules)) {
  // The compiled patterns have to be complete and in rule order before the index is built, which
  // looks them up by rank.
  for (const Rule& rule : user_rules_) user_patterns_.push_back(compile_pattern(rule.pattern));
  build_index();
}

std::size_t RuleEngine::rule_count() const { return user_rules_.size() + BUILTIN_RULES().size(); }

const Rule& RuleEngine::rule_at(std::size_t rank) const {
  // With 3 user rules, rank 5 is entry 2 of the built-in table. The rank must be below the rule
  // count.
  return rank < user_rules_.size() ? user_rules_[rank] : BUILTIN_RULES()[rank - user_rules_.size()];
}

const CompiledPattern& RuleEngine::pattern_at(std::size_t rank) const {
  return rank < user_patterns_.size() ? user_patterns_[rank] : builtin_patterns()[rank - user_patterns_.size()];
}

std::optional<RuleMatch> RuleEngine::match_at(std::size_t rank) const {
  const Rule& rule = rule_at(rank);
  const std::string_view source = rank < user_rules_.size() ? kSourceUser : kSourceBuiltin;
  return RuleMatch{rule.reason, rule.action, rule.pattern, source, rule.state};
}

// A plain name matches only a last component of its length; a wildcard path
// only a path with as many separators; a plain path from "?:" only a path
// with a drive letter, as its second byte must be ":" and such paths are
// compared in their "?:" form.
void RuleEngine::build_index() {
  using Kind = CompiledPattern::Kind;
  for (std::size_t rank = 0; rank < rule_count(); ++rank) {
    const CompiledPattern& pattern = pattern_at(rank);
    switch (pattern.kind) {
      case Kind::none: break;
      case Kind::name: add_at(index_.names_by_length, pattern.normal.size(), rank); break;
      case Kind::path_wildcard: add_at(index_.wildcard_paths_by_separators, pattern.separators, rank); break;
      // Paths with the placeholder get their own list, which is skipped for a path without a
      // drive.
      case Kind::path: (pattern.has_placeholder ? index_.drive_paths : index_.others).push_back(rank); break;
      case Kind::name_wildcard: index_.others.push_back(rank); break;
    }
  }
}

RuleEngine RuleEngine::from_exe_dir() {
  const auto file = rules_file_beside_program();
  return file ? from_file(*file) : RuleEngine();
}

RuleEngine RuleEngine::from_file(const std::filesystem::path& file) {
  const auto text = read_rules_text(file);
  // A text that cannot be read or parsed leaves the built-in rules alone in force.
  auto user_rules = text ? parse_user_rules(*text) : std::nullopt;
  return user_rules ? RuleEngine(std::move(*user_rules)) : RuleEngine();
}

std::optional<RuleMatch> RuleEngine::evaluate(std::string_view path) const {
  Subjects subjects(path);
  Best best;
  const auto consider = [&](const std::vector<std::size_t>& ranks) {
    // The form of the path is chosen for each pattern, so one pass over a group serves patterns
    // with and without the placeholder.
    for (const std::size_t rank : ranks) try_rule(pattern_at(rank), rank, subjects, best);
  };
  const std::size_t name_length = subjects.plain().name().size();
  const std::size_t separators = subjects.plain().separators();
  consider(at_or_empty(index_.names_by_length, name_length));
  consider(at_or_empty(index_.wildcard_paths_by_separators, separators));
  // The "?:" form differs in its first byte only; where that was a "\" its
  // name and separators differ too.
  if (Subject* drive = subjects.with_drive()) {
    const std::size_t drive_name_length = drive->name().size();
    const std::size_t drive_separators = drive->separators();
    // Equal lengths mean the group was already tried above. They differ for "\:a", whose name is
    // ":a" with 2 bytes, while its other form "?:a" has no separator and a name of 3 bytes.
    if (drive_name_length != name_length) consider(at_or_empty(index_.names_by_length, drive_name_length));
    if (drive_separators != separators) consider(at_or_empty(index_.wildcard_paths_by_separators, drive_separators));
    consider(index_.drive_paths);
  }
  // These have no key that a path could be checked against beforehand, so they are tried for each
  // path.
  consider(index_.others);
  return best.rank() ? match_at(*best.rank()) : std::nullopt;
}

std::optional<RuleMatch> RuleEngine::evaluate_every_rule(std::string_view path) const {
  Subjects subjects(path);
  Best best;
  // Goes through all ranks without the index, with the same scoring as the indexed search. A rule
  // filed under a wrong key would show as a difference between the two.
  for (std::size_t rank = 0; rank < rule_count(); ++rank) try_rule(pattern_at(rank), rank, subjects, best);
  return best.rank() ? match_at(*best.rank()) : std::nullopt;
}

}  // namespace rules
