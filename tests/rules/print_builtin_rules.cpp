// Prints the built-in rule table as a JSON array of rows, each with the rule's
// four fields, for comparison with the page's copy.
#include <iostream>

#include <nlohmann/json.hpp>

#include "rules/rule.h"

int main() {
  auto rows = nlohmann::json::array();
  for (const rules::Rule& rule : rules::BUILTIN_RULES()) {
    rows.push_back({{"pattern", rule.pattern},
                    {"state", rules::state_name(rule.state)},
                    {"reason", rule.reason},
                    {"action", rule.action}});
  }
  std::cout << rows.dump(2) << '\n';
}
