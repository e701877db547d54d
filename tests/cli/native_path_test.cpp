/*
 * Pins the text rules for paths: the name shown for a root, the form used for listing and the form
 * shown to people. The Windows and POSIX rules are separate functions on plain strings, so both
 * are tested on either platform.
 */
#include <gtest/gtest.h>

#include "native_path.h"

namespace {

// A drive or a share has no folder name of its own, so its name is empty, and a trailing separator
// changes nothing. The literal with the surrogate is split because \x80b would be read as one
// escape.
TEST(NativePath, WindowsRootNames) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {R"(\\?\C:\)", ""},
      {R"(\\?\C:\Users\ann)", "ann"},
      {R"(\\?\C:\Users\ann\)", "ann"},
      {R"(\\?\UNC\server\share)", ""},
      {R"(\\?\UNC\server\share\)", ""},
      {R"(\\?\UNC\server\share\dir)", "dir"},
      {R"(C:\x\y)", "y"},
      {"\\\\?\\C:\\a\xED\xA0\x80"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // an unpaired surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(zov_cli::windows_root_name(c.path), c.name) << c.path;
}

TEST(NativePath, PosixRootNames) {
  EXPECT_EQ(zov_cli::posix_root_name("/"), "");
  EXPECT_EQ(zov_cli::posix_root_name("/home/ann"), "ann");
  EXPECT_EQ(zov_cli::posix_root_name("/raw-\xFF"), "raw-\xEF\xBF\xBD");
}

TEST(NativePath, WindowsListingPathsCarryTheLongPathPrefix) {
  // Trailing separators go, even from a drive root and even when doubled.
  EXPECT_EQ(zov_cli::windows_listing_path(R"(\\?\C:\)"), R"(\\?\C:)");
  EXPECT_EQ(zov_cli::windows_listing_path(R"(\\?\C:\dir\\)"), R"(\\?\C:\dir)");
  EXPECT_EQ(zov_cli::windows_listing_path(R"(C:\dir)"), R"(\\?\C:\dir)");
  EXPECT_EQ(zov_cli::windows_listing_path(R"(\\?\UNC\srv\share)"), R"(\\?\UNC\srv\share)");
}

TEST(NativePath, TextReplacesWhatIsNotUnicode) {
  // WTF-8 surrogate: one replacement, as a lossy UTF-16 conversion gives.
  EXPECT_EQ(zov_cli::wtf8_text("a\xED\xB0\x80"
                               "b\xED\xA0\x80"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(zov_cli::wtf8_text("ok \xC3\xA9 \xFF"), "ok \xC3\xA9 \xEF\xBF\xBD");
  EXPECT_EQ(zov_cli::display_path(R"(\\?\UNC\server\share\x)"), R"(UNC\server\share\x)");
  EXPECT_EQ(zov_cli::display_path(R"(\\?\C:\)"), R"(C:\)");
}

}  // namespace
