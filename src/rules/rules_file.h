#pragma once
// The user rules file, read the same strict way by both programs: the desktop
// hands its array to the page, the console program checks every rule and
// takes all of them or none.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule.h"

namespace rules {

// A larger rules file is refused like a malformed one.
inline constexpr std::size_t kRulesFileMaxBytes = 1 << 20;
// So is one whose arrays and objects nest deeper (the top-level array is
// level 1, a rule 2, its state object 3): the desktop hands the array to
// its page, and writing a value goes one call deeper per level.
inline constexpr std::size_t kRulesFileMaxDepth = 64;

// "rules.json" in the folder of the running program; none without one.
std::optional<std::filesystem::path> rules_file_beside_program();

// True when `text` may be a rules file's text: valid UTF-8 without a
// byte-order mark or a NUL byte (the JSON reader would skip the one and
// stop at the other), nested at most kRulesFileMaxDepth levels deep.
bool is_rules_text(std::string_view text);

// Whether the arrays and objects of JSON `text` nest at most `levels` deep;
// brackets inside strings do not count.
bool nests_at_most(std::string_view text, std::size_t levels);

// The text of the rules file `file`: a regular file (links followed) of at
// most kRulesFileMaxBytes whose content `is_rules_text`; none otherwise.
std::optional<std::string> read_rules_text(const std::filesystem::path& file);

// The one JSON array the rules file `file` holds, with nothing but white
// space after it, its elements unchecked and in file order; none otherwise.
std::optional<nlohmann::ordered_json> read_rules_array(const std::filesystem::path& file);

// The rules of a rules file's text in file order, or nothing when the text
// is rejected (not rules text, not one JSON array of valid elements,
// anything but white space after the array, ...).
std::optional<std::vector<Rule>> parse_user_rules(std::string_view text);

}  // namespace rules
