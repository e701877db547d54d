/*
 * Checks the choice and order of the largest folders in a tree. top_dirs is seen to work in two
 * steps with different tie rules: at the limit, equal sizes are kept in the order met in
 * pre-order, and the kept rows are then sorted by size, largest first, and by path. The tests
 * separate the two by making creation, pre-order and path order disagree. Expected paths come from
 * the tree or from join_path, so they suit the platform's separator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/files/paths.h"
#include "report/top_dirs.h"
#include "report_trees.h"

namespace {

using report_test::add_dir;
using scanner::ScanTree;

std::vector<std::string> paths_of(const std::vector<report::DirRow>& rows) {
  std::vector<std::string> paths;
  for (const auto& row : rows) paths.push_back(row.path);
  return paths;
}

TEST(TopDirs, OnlyRootTreeHasNoRows) {
  ScanTree tree("/");
  // With 100 bytes the root would qualify by size; it is missing because it is the root.
  report_test::set_totals(tree.node(0), {.bytes = 100});
  EXPECT_TRUE(report::top_dirs(tree, 500).empty());
}

TEST(TopDirs, LargestFirstEqualSizesByPathWithPrefixFirstRootNeverListed) {
  ScanTree tree("R");
  report_test::set_totals(tree.node(0), {.bytes = 1000});
  const auto b = add_dir(tree, 0, "b", {.bytes = 50});
  add_dir(tree, b, "x", {.bytes = 10});
  add_dir(tree, 0, "ab", {.bytes = 50});
  add_dir(tree, 0, "a", {.bytes = 50});
  add_dir(tree, 0, "\xc3\xa9", {.bytes = 50});  // U+00E9 sorts after ASCII, byte by byte
  add_dir(tree, 0, "big", {.bytes = 90, .files = 4, .dirs = 2, .done = false});

  // The limit of 10 exceeds the six folders, so nothing is cut and the result shows the sorting
  // alone.
  const auto rows = report::top_dirs(tree, 10);
  const auto p = [&](std::uint32_t id) { return tree.path_of(id); };
  // "a" comes before "ab" although it was created later: the shorter path is a prefix of the
  // other, and the sizes are equal.
  EXPECT_EQ(paths_of(rows), (std::vector<std::string>{p(6), p(4), p(3), p(1), p(5), p(2)}));
  EXPECT_EQ(rows[0], (report::DirRow{p(6), 90, 4, 2, false, false, false}));
}

TEST(TopDirs, KeepsTheLargestAcrossTheWholeTree) {
  ScanTree tree("R");
  std::vector<std::uint32_t> ids;
  std::uint32_t parent = 0;
  // Sizes in a scrambled order spread over several levels.
  for (std::uint64_t i = 0; i < 40; ++i) {
    // The sizes are a permutation of 0 to 39 (0, 17, 34, 11 and so on), so exactly one set of five
    // is right.
    const std::uint64_t bytes = (i * 17) % 40;
    ids.push_back(add_dir(tree, parent, "n" + std::to_string(i), {.bytes = bytes}));
    // Moving the parent to n0, n7, n14 and so on deepens the tree, and the expected folders sit on
    // that chain at five different levels.
    if (i % 7 == 0) parent = ids.back();
  }
  const auto rows = report::top_dirs(tree, 5);
  std::vector<std::uint64_t> sizes;
  for (const auto& row : rows) sizes.push_back(row.bytes);
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{39, 38, 37, 36, 35}));
  // A limit of zero is valid and gives no rows, even though the tree has folders.
  EXPECT_TRUE(report::top_dirs(tree, 0).empty());
}

TEST(TopDirs, OfEqualSizesAtTheBorderTheFirstMetInPreOrderStay) {
  // 501 equal folders: the first 500 met are kept, then sorted by path. Names
  // run against creation order, so keeping and sorting are both seen.
  ScanTree tree("R");
  // 501 folders are one more than the limit. Sorting by path before cutting would keep n000 and
  // lose n500; the expected rows run from n001 to n500.
  for (int i = 0; i <= 500; ++i) add_dir(tree, 0, fmt::format("n{:03}", 500 - i), {.bytes = 7});
  const auto rows = report::top_dirs(tree, 500);
  ASSERT_EQ(rows.size(), 500u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].path, platform::join_path("R", fmt::format("n{:03}", i + 1))) << i;
  }

  // Pre-order, not creation order: "a/x" is created after "b" but met before it.
  ScanTree nested("R");
  const auto a = add_dir(nested, 0, "a", {.bytes = 3});
  add_dir(nested, 0, "b", {.bytes = 3});
  // x needs the id of "a" as its parent but is created after "b", which gives it the highest id
  // and yet the second place in the walk.
  const auto x = add_dir(nested, a, "x", {.bytes = 3});
  EXPECT_EQ(paths_of(report::top_dirs(nested, 2)), (std::vector<std::string>{nested.path_of(a), nested.path_of(x)}));
}

}  // namespace
