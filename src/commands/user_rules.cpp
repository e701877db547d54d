#include "commands/user_rules.h"

#include <fstream>
#include <iterator>

#include "platform/executable_path.h"

namespace commands {

shell::Json load_user_rules() {
  const std::optional<std::filesystem::path> program = platform::executable_path();
  if (!program || !program->has_parent_path()) return shell::Json::array();
  return read_rules_array(program->parent_path() / "rules.json");
}

shell::Json read_rules_array(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return shell::Json::array();
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return shell::Json::array();
  shell::Json rules = shell::Json::parse(text, nullptr, false);
  return rules.is_array() ? rules : shell::Json::array();
}

}  // namespace commands
