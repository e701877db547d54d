/*
 * Checks the path rules as tables of input and exact output: search patterns, joining, scan roots
 * and the log folder. These functions work on text alone and take the separator or the environment
 * values as arguments, so the Windows rules are tested on other platforms too. Only the home
 * folder test touches the disk and the environment, and it is built only outside Windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/home_folder.h"
#include "platform/files/log_paths.h"
#include "platform/files/paths.h"
#include "support/temp_tree.h"

namespace {

struct PatternCase {
  const char* dir;
  const char* pattern;
};

TEST(WindowsSearchPattern, FollowsTheDriveAndLongPathRules) {
  const PatternCase cases[] = {
      {"C:", "C:\\*"},
      {"C:\\", "C:\\*"},
      {"C:\\\\", "C:\\*"},
      {"C:\\Windows", "\\\\?\\C:\\Windows\\*"},
      {"C:\\Windows\\", "\\\\?\\C:\\Windows\\*"},
      {"\\\\?\\C:\\deep\\", "\\\\?\\C:\\deep\\*"},
      {"", "\\\\?\\\\*"},
      {"\\\\server\\share", "\\\\?\\\\\\server\\share\\*"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::windows_search_pattern(c.dir), c.pattern) << c.dir;
}

TEST(PosixSearchPattern, DropsTrailingSlashesButKeepsTheRoot) {
  // Stripping stops at the last slash of a root, so "//" becomes "/" and not an empty string,
  // while an empty input stays empty.
  const PatternCase cases[] = {
      {"/", "/"}, {"//", "/"}, {"/home/a/", "/home/a"}, {"/home/a", "/home/a"}, {"rel/", "rel"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::posix_search_pattern(c.dir), c.pattern) << c.dir;
}

TEST(JoinPath, AddsOneSeparatorOnly) {
  EXPECT_EQ(platform::join_path_with("C:\\", "Windows", '\\'), "C:\\Windows");
  EXPECT_EQ(platform::join_path_with("C:", "Windows", '\\'), "C:\\Windows");
  EXPECT_EQ(platform::join_path_with("D:\\data\\", "sub", '\\'), "D:\\data\\sub");
  // An empty folder does not end in a separator, so one is added and the result starts with it.
  EXPECT_EQ(platform::join_path_with("", "a", '\\'), "\\a");
  EXPECT_EQ(platform::join_path_with("/", "usr", '/'), "/usr");
  EXPECT_EQ(platform::join_path_with("/usr", "bin", '/'), "/usr/bin");
}

TEST(WindowsScanRoot, OnlyABareDriveGainsABackslash) {
  EXPECT_EQ(platform::windows_scan_root("C:"), "C:\\");
  EXPECT_EQ(platform::windows_scan_root("C:\\"), "C:\\");
  EXPECT_EQ(platform::windows_scan_root("C:\\x"), "C:\\x");
  // Two characters alone are not enough to count as a drive: the second must be a colon.
  EXPECT_EQ(platform::windows_scan_root("ab"), "ab");
  EXPECT_EQ(platform::windows_scan_root(""), "");
}

TEST(UserLogDir, FollowsTheXdgDataHomeRule) {
  using platform::xdg_log_dir;
  EXPECT_EQ(xdg_log_dir("/data", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("/data/", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  // A null, empty or relative data folder counts as not set, and the path is built from the home
  // folder instead.
  EXPECT_EQ(xdg_log_dir(nullptr, "/home/u", "com.vorntide.app"), "/home/u/.local/share/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("", "/home/u", "a"), "/home/u/.local/share/a/logs");
  EXPECT_EQ(xdg_log_dir("relative", "/home/u", "a"), "/home/u/.local/share/a/logs");
  // With neither a data folder nor a usable home there is no path to give, and an empty home
  // counts as none.
  EXPECT_EQ(xdg_log_dir(nullptr, nullptr, "a"), std::nullopt);
  EXPECT_EQ(xdg_log_dir(nullptr, "", "a"), std::nullopt);
}

#ifndef _WIN32
// "~name" is another user's home: never a folder that begins with this user's
// home folder's path, such as "<home>x" beside it.
TEST(HomeFolder, OnlyATildeAloneOrBeforeASlashIsTheHome) {
  const test_support::TempTree tree;
  tree.dir("home/sub");
  tree.dir("homex");
  const std::string home = tree.path("home");
  // The neighbour has to exist, so that "~x" wrongly expanded to home + "x" would name a real
  // folder.
  ASSERT_TRUE(std::filesystem::is_directory(home + "x"));
  const char* saved = std::getenv("HOME");
  // Copied before setenv, which may invalidate the text that getenv returned.
  const std::string saved_home = saved != nullptr ? saved : "";
  ::setenv("HOME", home.c_str(), 1);
  const struct {
    std::string typed;
    std::string expanded;
  } cases[] = {
      {"~", home}, {"~/sub", home + "/sub"}, {"~x", "~x"}, {"~~", "~~"}, {"~nobody-such", "~nobody-such"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::expand_home(c.typed), c.expanded) << c.typed;
  // A null pointer means HOME was unset, which differs from empty, so it is removed again. The
  // loop uses EXPECT and not ASSERT, so a failed case still reaches this restore.
  if (saved != nullptr)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}
#endif

}  // namespace
