/*
 * Checks the string rules for search patterns, joined paths, scan roots and the log folder against
 * tables of inputs. The functions get the separator or the environment values as arguments, or
 * follow one system's rules by name, so Windows forms can be checked on posix and the other way
 * round. No test touches the file system.
 */
#include <gtest/gtest.h>

#include "platform/files/log_paths.h"
#include "platform/files/paths.h"

namespace {

struct PatternCase {
  const char* dir;
  const char* pattern;
};

TEST(WindowsSearchPattern, FollowsTheDriveAndLongPathRules) {
  // A drive alone, with up to two trailing backslashes, gives the plain form. A deeper path gets
  // the long-path prefix, and one that already has it is not prefixed again.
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
  const PatternCase cases[] = {
      {"/", "/"}, {"//", "/"}, {"/home/a/", "/home/a"}, {"/home/a", "/home/a"}, {"rel/", "rel"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::posix_search_pattern(c.dir), c.pattern) << c.dir;
}

TEST(JoinPath, AddsOneSeparatorOnly) {
  EXPECT_EQ(platform::join_path_with("C:\\", "Windows", '\\'), "C:\\Windows");
  EXPECT_EQ(platform::join_path_with("C:", "Windows", '\\'), "C:\\Windows");
  EXPECT_EQ(platform::join_path_with("D:\\data\\", "sub", '\\'), "D:\\data\\sub");
  // An empty directory still gets the separator, so the result is rooted and not the bare name.
  EXPECT_EQ(platform::join_path_with("", "a", '\\'), "\\a");
  EXPECT_EQ(platform::join_path_with("/", "usr", '/'), "/usr");
  EXPECT_EQ(platform::join_path_with("/usr", "bin", '/'), "/usr/bin");
}

TEST(WindowsScanRoot, OnlyABareDriveGainsABackslash) {
  EXPECT_EQ(platform::windows_scan_root("C:"), "C:\\");
  EXPECT_EQ(platform::windows_scan_root("C:\\"), "C:\\");
  EXPECT_EQ(platform::windows_scan_root("C:\\x"), "C:\\x");
  // Two characters are not enough to be a drive: the second has to be a colon.
  EXPECT_EQ(platform::windows_scan_root("ab"), "ab");
  EXPECT_EQ(platform::windows_scan_root(""), "");
}

TEST(UserLogDir, FollowsTheXdgDataHomeRule) {
  using platform::xdg_log_dir;
  EXPECT_EQ(xdg_log_dir("/data", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("/data/", "/home/u", "com.vorntide.app"), "/data/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir(nullptr, "/home/u", "com.vorntide.app"), "/home/u/.local/share/com.vorntide.app/logs");
  EXPECT_EQ(xdg_log_dir("", "/home/u", "a"), "/home/u/.local/share/a/logs");
  // A relative XDG_DATA_HOME counts as unset, like null and empty, and the home folder is used
  // instead.
  EXPECT_EQ(xdg_log_dir("relative", "/home/u", "a"), "/home/u/.local/share/a/logs");
  // With neither value usable there is no base folder, which is told by nullopt and not by a
  // relative path.
  EXPECT_EQ(xdg_log_dir(nullptr, nullptr, "a"), std::nullopt);
  EXPECT_EQ(xdg_log_dir(nullptr, "", "a"), std::nullopt);
}

}  // namespace
