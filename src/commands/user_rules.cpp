/*
 * Reads the user's rules and turns both a missing file path and a failed read into an empty array.
 */
#include "commands/user_rules.h"

#include "rules/rules_file.h"

namespace commands {

shell::Json load_user_rules() {
  const auto file = rules::rules_file_beside_program();
  const auto array = file ? rules::read_rules_array(*file) : std::nullopt;
  return array.value_or(shell::Json::array());
}

}  // namespace commands
