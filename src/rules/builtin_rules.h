#pragma once

#include <vector>

#include "rules/rule.h"

namespace rules {

// The 37 built-in rules in table order, built once on first use.
const std::vector<Rule>& BUILTIN_RULES();

}  // namespace rules
