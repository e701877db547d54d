#pragma once
// A tree whose linked files have exactly two names, both inside it: the
// common case of hard links.

#include <filesystem>

#include "support/outside_count.h"
#include "support/temp_tree.h"

namespace test_support {

// Below "tree": "a/one" also named "a/two" (one folder), "c/inside" also
// named "b/other-name" (two folders), and "b/solo" with one name.
inline constexpr FileCount kTwoNameFilesOnce{5307, 3};

// False when a file did not get exactly two names.
[[nodiscard]] inline bool make_two_name_files(const TempTree& tree) {
  namespace fs = std::filesystem;
  tree.file("tree/a/one", 5000);
  tree.file("tree/b/solo", 7);
  tree.file("tree/c/inside", 300);
  fs::create_hard_link(tree.path("tree/a/one"), tree.path("tree/a/two"));
  fs::create_hard_link(tree.path("tree/c/inside"), tree.path("tree/b/other-name"));
  return fs::hard_link_count(tree.path("tree/a/one")) == 2 && fs::hard_link_count(tree.path("tree/c/inside")) == 2;
}

}  // namespace test_support
