// The platform pieces that start the file manager.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/files/file_uri.h"
#include "platform/files/path_parent.h"
#include "platform/process/process.h"
#ifndef _WIN32
#include "platform/process/posix/run_program.h"
#endif
#include "support/temp_tree.h"

namespace {

using Parent = std::optional<std::string>;

TEST(LexicalParent, WindowsForms) {
  // A trailing separator adds no level, and either kind of slash is accepted and kept as written.
  // A drive root and a bare share have no parent; the drive-relative C:a still goes up to C:
  // without a backslash.
  const struct {
    const char* path;
    Parent parent;
  } cases[] = {
      {R"(C:\a\b)", R"(C:\a)"},
      {R"(C:\a)", R"(C:\)"},
      {R"(C:\a\b\)", R"(C:\a)"},
      {R"(C:\)", std::nullopt},
      {"C:", std::nullopt},
      {"C:a", "C:"},
      {"C:/a/b", "C:/a"},
      {R"(\\srv\share\x)", R"(\\srv\share\)"},
      {R"(\\srv\share)", std::nullopt},
      {R"(\a)", R"(\)"},
      {R"(a\b)", "a"},
      {"a", std::nullopt},
      {"", std::nullopt},
      {R"(C:\a b\c d)", R"(C:\a b)"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::windows_lexical_parent(c.path), c.parent) << c.path;
}

TEST(LexicalParent, PosixForms) {
  // A backslash is an ordinary name character here, so the last case is a single relative name
  // without a parent.
  const struct {
    const char* path;
    Parent parent;
  } cases[] = {
      {"/a/b", "/a"}, {"/a", "/"},         {"/a/b/", "/a"},    {"/", std::nullopt},  {"//", std::nullopt},
      {"a/b", "a"},   {"a", std::nullopt}, {"", std::nullopt}, {"/x y/z w", "/x y"}, {"C:\\a", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::posix_lexical_parent(c.path), c.parent) << c.path;
}

TEST(WindowsCommandLine, QuotesEachArgumentSoTheRuntimeGetsItBack) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"/select,", "/select,"},
      {R"(C:\a b\c.txt)", R"("C:\a b\c.txt")"},
      {R"(C:\dir\)", R"(C:\dir\)"},
      {R"(C:\a b\)", R"("C:\a b\\")"},
      {"", R"("")"},
      {R"(say "x")", R"("say \"x\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::quote_windows_argument(c.argument), c.quoted) << c.argument;
  EXPECT_EQ(platform::windows_command_line("explorer.exe", {"/select,", R"(C:\a b)"}),
            R"(explorer.exe /select, "C:\a b")");
}

TEST(FileUri, PercentEncodesAllButUnreservedCharacters) {
  EXPECT_EQ(platform::file_uri("/home/u/a-b_c.d~"), "file:///home/u/a-b_c.d~");
  EXPECT_EQ(platform::file_uri("/x y/it's,[1]%"), "file:///x%20y/it%27s%2C%5B1%5D%25");
  // The character is three bytes in UTF-8, and each byte gets its own escape.
  EXPECT_EQ(platform::file_uri("/日"), "file:///%E6%97%A5");
}

TEST(SpawnDetached, UnknownProgramGivesTheSystemsError) {
  // Even a detached start has to tell the caller that the program could not be started. The
  // wording is the system's, so only its presence is checked.
  const auto error = platform::spawn_detached("no-such-program-for-vorntide-tests", {});
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->empty());
}

#ifndef _WIN32
TEST(RunProgram, WaitsForTheExitCode) {
  EXPECT_EQ(platform::run_program("true", {}).exit_code, 0);
  // A failing program is still a completed run: its code arrives in exit_code. Only a program that
  // never started leaves exit_code empty and sets error.
  EXPECT_EQ(platform::run_program("sh", {"-c", "exit 3"}).exit_code, 3);
  const platform::ProgramRun missing = platform::run_program("no-such-program-for-vorntide-tests", {});
  EXPECT_FALSE(missing.exit_code.has_value());
  EXPECT_TRUE(missing.error.has_value());
}

TEST(SpawnDetached, PassesAnArgumentWithBlanksAndQuotesAsOne) {
  test_support::TempTree temp;
  // If the name were split at its blanks or read by a shell, touch would create other files and
  // this exact path would never appear.
  const std::string target = temp.path("a b 'c' \"d\" $(e)");
  ASSERT_EQ(platform::spawn_detached("touch", {target}), std::nullopt);
  // The call returns without waiting for touch, so the file is polled every 5 ms for at most 10 s.
  // Running out of time only ends the loop; the check after it decides.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(std::filesystem::exists(target));
}
#endif

}  // namespace
