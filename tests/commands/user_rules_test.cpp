// Runs from a folder of its own: it writes rules.json beside its program file.

#include "commands/user_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/executable_path.h"

namespace {

TEST(LoadUserRules, TakesExactlyOneJsonArrayBesideTheProgram) {
  const auto program = platform::executable_path();
  ASSERT_TRUE(program.has_value());
  const std::filesystem::path rules = program->parent_path() / "rules.json";
  std::filesystem::remove(rules);
  EXPECT_EQ(commands::load_user_rules(), shell::Json::array()) << "no file";

  const struct {
    std::string content;
    std::string answer;
  } cases[] = {
      {"[1, 2.5, 3]", "[1,2.5,3]"},
      {R"([{"state":"red","pattern":"C:\\Windows\\*","zeta":1,"action":"a"}, "x", null])",
       R"([{"state":"red","pattern":"C:\\Windows\\*","zeta":1,"action":"a"},"x",null])"},
      {"  [ ]\n", "[]"},
      {R"({"pattern":"x"})", "[]"},
      {"[1] [2]", "[]"},
      {"[1] trailing", "[]"},
      {"[1,", "[]"},
      {"", "[]"},
      {"[\"\xff\xfe\"]", "[]"},
      {"\"[1]\"", "[]"},
  };
  for (const auto& c : cases) {
    std::ofstream(rules, std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(commands::load_user_rules().dump(), c.answer) << c.content;
  }
  std::filesystem::remove(rules);
}

}  // namespace
