#pragma once
// Strict reader of the user rules file: all rules or none.

#include <optional>
#include <string_view>
#include <vector>

#include "rules/rule.h"

namespace rules {

// The rules of a rules file's text in file order, or nothing when the text
// is rejected (not rules text, not one JSON array of valid elements,
// anything but white space after the array, ...).
std::optional<std::vector<Rule>> parse_user_rules(std::string_view text);

}  // namespace rules
