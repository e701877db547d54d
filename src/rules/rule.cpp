#include "rules/rule.h"

namespace rules {

std::string_view state_name(State state) { return state == State::red ? "red" : "green"; }

}  // namespace rules
