// Runs from a folder of its own: it writes rules.json beside its program file.

#include "commands/desktop_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/process/process.h"
#include "rules/rule_engine.h"
#include "rules/rules_file.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace {

namespace fs = std::filesystem;

// The commands under test look beside the running program, which here is the test itself.
fs::path rules_beside_program() {
  const auto program = platform::executable_path();
  EXPECT_TRUE(program.has_value());
  return program->parent_path() / "rules.json";
}

void write_rules(const fs::path& rules, const std::string& content) {
  // Removing first gives a new regular file, whatever the last case left under this name. A
  // missing file is no error.
  fs::remove(rules);
  // The stream is a temporary, so the content is written and closed before this statement ends.
  std::ofstream(rules, std::ios::binary | std::ios::trunc) << content;
}

TEST(LoadUserRules, TakesExactlyOneJsonArrayBesideTheProgram) {
  const fs::path rules = rules_beside_program();
  fs::remove(rules);
  EXPECT_EQ(commands::load_user_rules(), shell::Json::array()) << "no file";

  // An accepted array comes back with its keys in written order and its elements unchecked, even
  // "x" and null. Whatever is not exactly one array gives an empty array, never a part of the
  // file: "[1] [2]" does not answer [1].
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
    write_rules(rules, c.content);
    EXPECT_EQ(commands::load_user_rules().dump(), c.answer) << c.content;
  }
  fs::remove(rules);
}

// 1 when the desktop's command answers the file's rule, 2 when the console
// program's engine takes it, 3 for both.
int taken_by_both() {
  // Each content that may be taken holds exactly one rule, so a size of 1 means taken and 0
  // refused.
  const bool desktop = commands::load_user_rules().size() == 1;
  const bool console = rules::RuleEngine::from_exe_dir().user_rules().size() == 1;
  return (desktop ? 1 : 0) | (console ? 2 : 0);
}

TEST(RulesFile, BothProgramsTakeAndRefuseTheSameFiles) {
  const std::string rule = R"({"pattern": "D:\\Keep", "state": "red", "reason": "r", "action": "a"})";
  const std::string array = "[" + rule + "]";
  const std::size_t limit = rules::kRulesFileMaxBytes;
  // The array and the rule are the first two levels.
  const auto nested = [&](std::size_t levels) {
    // Cuts the closing "}]", adds a note of nested arrays and closes again. With the two outer
    // levels, nested(30'000) is 30,002 deep, and nested(kRulesFileMaxDepth - 2) is exactly at the
    // limit.
    return array.substr(0, array.size() - 2) + R"(, "note": )" + std::string(levels, '[') + std::string(levels, ']') +
           "}]";
  };
  const std::string brackets(200, '[');
  // Padding with line feeds keeps the JSON valid, so only the size decides at the limit. The NUL
  // cases give a length, since a plain C string would end at the NUL. The \xFF stands in an
  // ordinary literal between raw ones, where escapes are not read. Brackets inside texts must not
  // count as nesting.
  const struct {
    const char* name;
    std::string content;
    bool taken;
  } cases[] = {
      {"plain", array, true},
      {"white space around", " \t\r\n" + array + " \t\r\n", true},
      {"at the size limit", array + std::string(limit - array.size(), '\n'), true},
      {"one byte over the size limit", array + std::string(limit - array.size() + 1, '\n'), false},
      {"byte-order mark", "\xEF\xBB\xBF" + array, false},
      {"NUL and garbage after", array + std::string("\0garbage", 8), false},
      {"NUL after", array + std::string(1, '\0'), false},
      {"NUL before", std::string(1, '\0') + array, false},
      {"text after", array + " x", false},
      {"a second array", array + "[]", false},
      {"form feed after", array + "\f", false},
      {"no-break space after", array + "\xC2\xA0", false},
      {"not UTF-8 in a text",
       R"([{"pattern": "D:\\K)"
       "\xFF"
       R"(", "state": "red", "reason": "r", "action": "a"}])",
       false},
      {"not UTF-8 after", array + "\xFF", false},
      {"nested as deep as allowed", nested(rules::kRulesFileMaxDepth - 2), true},
      {"nested one level deeper", nested(rules::kRulesFileMaxDepth - 1), false},
      {"nested 30,002 levels deep", nested(30'000), false},
      {"brackets in texts",
       R"([{"pattern": "D:\\)" + brackets + R"(\"", "state": "red", "reason": ")" + brackets + R"(", "action": "a"}])",
       true},
  };
  const fs::path rules = rules_beside_program();
  for (const auto& c : cases) {
    write_rules(rules, c.content);
    // Only 3 or 0 can pass; 1 or 2 would mean that one program takes a file the other refuses.
    EXPECT_EQ(taken_by_both(), c.taken ? 3 : 0) << c.name;
  }
  // A folder under the file's name must be refused like bad content, not end in an exception.
  fs::remove_all(rules);
  fs::create_directory(rules);
  EXPECT_EQ(taken_by_both(), 0) << "a folder";
  fs::remove_all(rules);
}

#ifndef _WIN32
// Runs `body` in a child process and gives its exit code. A child that
// neither ends within a minute nor stays below 512 MB (a read without end) is
// killed and the test fails, so a fault shows as a failure, not a hang.
std::optional<int> exit_code_in_child(const std::function<int()>& body) {
  const pid_t child = fork();
  // _Exit skips the exit handlers and stream buffers copied from the parent, so test output is not
  // written twice. The results 0 to 3 fit into an exit code.
  if (child == 0) std::_Exit(body());
  const auto resident_bytes = [child] {
    std::ifstream statm("/proc/" + std::to_string(child) + "/statm");
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages. Where the file cannot be read it
    // stays 0, and only the time limit applies.
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  // With WNOHANG the call returns 0 while the child still runs, and otherwise collects it and ends
  // the loop.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline || resident_bytes() > (512L << 20)) {
      ADD_FAILURE() << (resident_bytes() > (512L << 20) ? "reads without end" : "does not end");
      kill(child, SIGKILL);
      // Waits for the killed child so that no zombie process is left.
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child ended by a signal has no exit code and gives no value, which differs from the expected
  // 0.
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

TEST(RulesFile, BothProgramsRefuseWhatIsNotARegularFileWithoutWaiting) {
  const fs::path rules = rules_beside_program();
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never reaches
  // an end. Either would hang the test program itself, hence the child process.
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a pipe without a writer", [&] { ASSERT_EQ(mkfifo(rules.c_str(), 0600), 0); }},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", rules); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(rules);
    c.make();
    EXPECT_EQ(exit_code_in_child([&] { return taken_by_both(); }), std::optional(0)) << c.name;
  }
  // Removes the link itself, not the device it points to.
  fs::remove_all(rules);
}
#endif

}  // namespace
