/*
 * Checks the commands that show a path or the log folder in a file manager, and the quoting used
 * in their log lines. A recorder stands in for the file manager: it notes each path and answers
 * with a launch result whose error the test chooses. The log folder tests also capture stderr,
 * where the outcome is reported.
 */
#include "commands/desktop_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_tree.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records what would be shown instead of starting a file manager.
struct RecordingFileManager {
  // Both callbacks hold a pointer to this recorder, so it must outlive the returned object. They
  // read the error when called, so it has to be set before the command runs.
  commands::FileManager file_manager() {
    return {[this](const std::string& path) {
              revealed.push_back(path);
              return platform::Launch{"fm", error};
            },
            [this](const std::string& folder) {
              opened.push_back(folder);
              return platform::Launch{"fm", error};
            }};
  }

  std::vector<std::string> revealed;
  std::vector<std::string> opened;
  std::optional<std::string> error;
};

// Joins with the platform's own separator, so expected paths match what the commands pass on.
std::string join(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

TEST(OpenExplorer, RevealsAnExistingEntryAndOpensTheParentOfAMissingOne) {
  test_support::TempTree temp;
  temp.file("with blank/a file.txt", 1);
  RecordingFileManager recorder;
  const std::string existing = join(temp.path("with blank"), "a file.txt");
  commands::open_explorer(existing, recorder.file_manager());
  commands::open_explorer(temp.path("with blank"), recorder.file_manager());
  EXPECT_THAT(recorder.revealed, ElementsAre(existing, temp.path("with blank")));

  // Neither the entry nor its parent exists, and the parent is still handed over without a check.
  const std::string missing_parent = temp.path("gone folder");
  commands::open_explorer(join(missing_parent, "gone file"), recorder.file_manager());
  EXPECT_THAT(recorder.opened, ElementsAre(missing_parent)) << "the parent need not exist";
}

TEST(OpenExplorer, MissingPathWithoutParentStartsNothing) {
  RecordingFileManager recorder;
#ifdef _WIN32
  // A drive root, a bare drive and a relative name leave no parent folder to open.
  for (const char* path : {"Q:\\", "Q:", "no-such-entry"}) commands::open_explorer(path, recorder.file_manager());
#else
  // Here the backslash is an ordinary character, so this too is a plain relative name without a
  // parent.
  for (const char* path : {"no-such-entry", "Q:\\"}) commands::open_explorer(path, recorder.file_manager());
#endif
  EXPECT_TRUE(recorder.revealed.empty());
  EXPECT_TRUE(recorder.opened.empty());
}

TEST(OpenLogFolder, BeforeTheLogIsSetUpAnswersFalseWithAnErrorLine) {
  RecordingFileManager recorder;
  ::testing::internal::CaptureStderr();
  // No folder at all stands for a log that was never set up.
  EXPECT_FALSE(commands::open_log_folder(std::nullopt, recorder.file_manager()));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::EndsWith(" [ERROR] open_log_dir: logging not initialized, nothing to open\n"));
  EXPECT_TRUE(recorder.opened.empty());
}

TEST(OpenLogFolder, CreatesADeletedFolderAgainAndOpensIt) {
  test_support::TempTree temp;
  // Two missing levels, so creating only the last one would fail.
  const std::string folder = join(temp.path("logs"), "deeper");
  RecordingFileManager recorder;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(commands::open_log_folder(folder, recorder.file_manager()));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("[INFO] open_log_dir: revealed " + commands::debug_quoted(folder) + " via fm\n"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_THAT(recorder.opened, ElementsAre(folder));
}

TEST(OpenLogFolder, AFailedStartAnswersFalseWithTheSystemsText) {
  test_support::TempTree temp;
  RecordingFileManager recorder;
  recorder.error = "No such file or directory (os error 2)";
  ::testing::internal::CaptureStderr();
  // The folder exists, so the failed launch is the only possible reason for false.
  EXPECT_FALSE(commands::open_log_folder(temp.path(), recorder.file_manager()));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("[ERROR] open_log_dir: spawn fm for " + commands::debug_quoted(temp.path()) +
                        " failed: No such file or directory (os error 2)\n"));
}

TEST(DebugQuoted, EscapesBackslashesQuotesAndControlCharacters) {
  // The text with the NUL is given its length, 9, because a plain literal would end after nul.
  // Control characters without a short escape become a hexadecimal code in braces, so 0x07 turns
  // into 7. Single quotes and non-ASCII text pass unchanged.
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {R"(C:\Users\a b\logs)", R"("C:\\Users\\a b\\logs")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"tab\tline\nret\r", R"("tab\tline\nret\r")"},
      {std::string("nul\0bell\x07", 9), R"("nul\0bell\u{7}")"},
      {"日志 'q'", "\"日志 'q'\""},
      {"", R"("")"},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::debug_quoted(c.text), c.quoted);
}

}  // namespace
