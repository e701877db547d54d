// Starting a program again, detached, with an argument vector.

#include "platform/process/relaunch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/process/posix/run_program.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The lines of `path` once it appears (the writer renames it into place).
std::vector<std::string> lines_when_written(const fs::path& path) {
  // Waits at most 1000 times 20 ms, about 20 s. If the file never appears the stream does not open
  // and the result is empty, which fails the caller's comparison.
  for (int waited = 0; waited < 1000 && !fs::exists(path); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  // An empty argument was written as an empty line and comes back as an empty string, so it is not
  // lost from the comparison.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Relaunch, StartsTheProgramWithTheArgumentsAsTheyAre) {
  const test_support::TempTree folder;
  const fs::path record = folder.root() / "args";
  // With -c, sh takes the argument after the script as $0, here the record path, and the last
  // three as $@. The script writes to a partial file first, so a reader never sees half the lines.
  const auto error =
      platform::relaunch_program("/bin/sh", {"-c", "printf '%s\\n' \"$@\" > \"$0.partial\" && mv \"$0.partial\" \"$0\"",
                                             record.string(), "a b", "$(touch injected)", ""});
  ASSERT_FALSE(error) << *error;
  EXPECT_THAT(lines_when_written(record), ElementsAre("a b", "$(touch injected)", ""));
  // The file would be here if a shell had expanded the second recorded argument in this folder.
  EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
}

TEST(Relaunch, RefusesARelativeOrMissingProgram) {
  // sh could be found through PATH, yet a name that is not absolute is refused.
  const auto relative = platform::relaunch_program("sh", {});
  ASSERT_TRUE(relative);
  EXPECT_THAT(*relative, HasSubstr("not an absolute program path"));
  const auto missing = platform::relaunch_program("/nonexistent/vorntide", {});
  ASSERT_TRUE(missing);
  EXPECT_THAT(*missing, HasSubstr("No such file"));
}

TEST(Relaunch, RunningProgramStartsItselfWithItsOwnArguments) {
  const test_support::TempTree folder;
  const fs::path record = folder.root() / "args";
  ::setenv("VT_RELAUNCH_RECORD", record.c_str(), 1);
  // The helper inherits VT_RELAUNCH_RECORD, so it has to be set before this call. The exit code is
  // that of the first run, which ends once it has started the second; the record is written by the
  // second, hence the wait below.
  const platform::ProgramRun first = platform::run_program(VT_RELAUNCH_HELPER, {"--scan", "/a folder", ""});
  ::unsetenv("VT_RELAUNCH_RECORD");
  ASSERT_FALSE(first.error) << *first.error;
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_THAT(lines_when_written(record), ElementsAre("--scan", "/a folder", ""));
}

}  // namespace
