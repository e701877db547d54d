#include "rules/rule_engine.h"

#include <algorithm>
#include <fstream>

#include "platform/executable_path.h"
#include "rules/builtin_rules.h"
#include "rules/normalize.h"
#include "rules/unicode_lower.h"
#include "rules/user_rules_reader.h"
#include "rules/wildcard.h"

namespace rules {
namespace {

constexpr std::string_view kPlaceholder = "?:";

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// A normalised path as one kind of rule sees it, lower-cased on demand.
class Subject {
 public:
  explicit Subject(std::string text) : text_(std::move(text)) {
    const std::size_t last = text_.rfind('\\');
    name_ = last == std::string::npos ? std::string_view(text_) : std::string_view(text_).substr(last + 1);
  }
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
    if (plain_.text().size() >= 2 && plain_.text()[1] == ':') {
      std::string replaced(plain_.text());
      replaced[0] = '?';
      with_placeholder_.emplace(std::move(replaced));
    }
  }

  Subject& for_pattern(const CompiledPattern& pattern) {
    return pattern.has_placeholder && with_placeholder_ ? *with_placeholder_ : plain_;
  }

 private:
  Subject plain_;
  std::optional<Subject> with_placeholder_;
};

bool path_prefix_matches(std::string_view pattern, std::string_view text) {
  if (text.size() < pattern.size() || !ascii_equal_ignoring_case(text.substr(0, pattern.size()), pattern)) return false;
  return text.size() == pattern.size() || text[pattern.size()] == '\\';
}

// The cheap tests come first: most paths match no rule.
bool matches(const CompiledPattern& pattern, Subject& subject) {
  using Kind = CompiledPattern::Kind;
  switch (pattern.kind) {
    case Kind::none:
      return false;
    case Kind::name:
      return ascii_equal_ignoring_case(pattern.normal, subject.name());
    case Kind::name_wildcard:
      return wildcard_may_match(pattern.lowered, subject.name()) &&
             wildcard_match_lowered(pattern.lowered, subject.lowered_name());
    case Kind::path:
      return path_prefix_matches(pattern.normal, subject.text());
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
    for (const Rule& rule : BUILTIN_RULES()) compiled.push_back(compile_pattern(rule.pattern));
    return compiled;
  }();
  return patterns;
}

struct Best {
  const Rule* rule = nullptr;
  std::string_view source;
  std::size_t score = 0;
};

void consider(const std::vector<Rule>& rules, const std::vector<CompiledPattern>& patterns, std::string_view source,
              Subjects& subjects, Best& best) {
  const std::size_t count = rules.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CompiledPattern& pattern = patterns[i];
    const std::size_t score = pattern.normal.size();
    if ((best.rule && score <= best.score) || !matches(pattern, subjects.for_pattern(pattern))) continue;
    best = {&rules[i], source, score};
  }
}

}  // namespace

CompiledPattern compile_pattern(std::string_view pattern) {
  CompiledPattern compiled;
  compiled.normal = normalize(pattern);
  const std::string_view normal = compiled.normal;
  compiled.has_placeholder = normal.starts_with(kPlaceholder);
  const std::string_view rest = compiled.has_placeholder ? normal.substr(kPlaceholder.size()) : normal;
  const bool is_wildcard = rest.find_first_of("*?") != std::string_view::npos;
  const bool is_path = normal.find('\\') != std::string_view::npos;
  using Kind = CompiledPattern::Kind;
  compiled.kind = normal.empty() ? Kind::none
                  : is_path      ? (is_wildcard ? Kind::path_wildcard : Kind::path)
                                 : (is_wildcard ? Kind::name_wildcard : Kind::name);
  compiled.separators = static_cast<std::size_t>(std::count(normal.begin(), normal.end(), '\\'));
  if (is_wildcard) compiled.lowered = lower_case_code_points(normal);
  return compiled;
}

RuleEngine::RuleEngine(std::vector<Rule> user_rules) : user_rules_(std::move(user_rules)) {
  for (const Rule& rule : user_rules_) user_patterns_.push_back(compile_pattern(rule.pattern));
}

RuleEngine RuleEngine::from_exe_dir() {
  const auto executable = platform::executable_path();
  if (!executable || !executable->has_parent_path()) return RuleEngine();
  return from_file(executable->parent_path() / "rules.json");
}

RuleEngine RuleEngine::from_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return RuleEngine();
  // Unformatted reads turn a read error (such as a folder) into the bad state.
  std::string text;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer), in.gcount() > 0) text.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return RuleEngine();
  auto user_rules = parse_user_rules(text);
  return user_rules ? RuleEngine(std::move(*user_rules)) : RuleEngine();
}

std::optional<RuleMatch> RuleEngine::evaluate(std::string_view path) const {
  Subjects subjects(path);
  Best best;
  consider(user_rules_, user_patterns_, kSourceUser, subjects, best);
  consider(BUILTIN_RULES(), builtin_patterns(), kSourceBuiltin, subjects, best);
  if (!best.rule) return std::nullopt;
  return RuleMatch{best.rule->reason, best.rule->action, best.rule->pattern, best.source, best.rule->state};
}

}  // namespace rules
