/*
 * Checks the figures that reports are built from: the root's summary, a single folder's row and
 * the list of largest folders. Each test builds a small ScanTree by hand, sets totals and flags on
 * its nodes and compares the computed rows with literal values. The totals need not add up across
 * levels, which shows that they are read from each node and not summed again. Ids follow creation
 * order, with the root at 0, and the expected orders rely on that.
 */
#include "report/scan_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/files/paths.h"
#include "report_trees.h"

namespace {

using report::DirRow;
using report_test::add_dir;
using scanner::ScanTree;

TEST(Summary, OnlyRootTreeHasNoChildrenAndNoCounts) {
  ScanTree tree("C:\\");
  report_test::set_totals(tree.node(0), {.bytes = 7, .files = 2, .dirs = 0});
  const report::RootSummary summary = report::summarize(tree);
  EXPECT_EQ(summary.root, "C:\\");
  EXPECT_TRUE(summary.children.empty());
  EXPECT_EQ(summary.bytes, 7u);
  EXPECT_EQ(summary.files, 2u);
  // One sum checks three unsigned counts at once, and it also shows that the root is not counted
  // as a folder.
  EXPECT_EQ(summary.dir_count + summary.denied_count + summary.timed_out_count, 0u);
}

TEST(Summary, RootFiguresChildRowsAndCountsOverTheWholeTree) {
  ScanTree tree("/scan root");
  report_test::set_totals(tree.node(0), {.bytes = 900, .files = 40, .dirs = 12});
  const auto b = add_dir(tree, 0, "b", {.bytes = 500, .files = 20, .dirs = 3, .done = false});
  const auto a = add_dir(tree, 0, "a", {.bytes = 300, .files = 10, .dirs = 1, .denied = true});
  // This folder carries both flags and so adds to both counts: denied is "a" plus this one, timed
  // out is this one plus "deep timed out".
  add_dir(tree, b, "deep denied", {.denied = true, .timed_out = true});
  add_dir(tree, b, "deep timed out", {.timed_out = true});
  add_dir(tree, a, "plain");

  const report::RootSummary summary = report::summarize(tree);
  EXPECT_EQ(summary.root, "/scan root");
  EXPECT_EQ(summary.bytes, 900u);
  EXPECT_EQ(summary.files, 40u);
  // The 12 is the root's stored total, while dir_count below is 5, the nodes really present under
  // the root.
  EXPECT_EQ(summary.dirs, 12u);
  // Creation order, not size or name order; grandchildren are not rows.
  ASSERT_EQ(summary.children.size(), 2u);
  EXPECT_EQ(summary.children[0], (DirRow{tree.path_of(b), 500, 20, 3, false, false, false}));
  EXPECT_EQ(summary.children[1], (DirRow{tree.path_of(a), 300, 10, 1, true, true, false}));
  EXPECT_EQ(summary.dir_count, 5u);
  EXPECT_EQ(summary.denied_count, 2u);
  EXPECT_EQ(summary.timed_out_count, 2u);
}

TEST(DirRowOf, CarriesTheFullPathAndSubtreeTotals) {
  ScanTree tree("R");
  const auto a = add_dir(tree, 0, "a");
  const auto b = add_dir(tree, a, "b,\"c\"", {.bytes = 5, .files = 6, .dirs = 7, .done = true, .timed_out = true});
  tree.node(b).own_bytes = 1;  // own figures are not reported
  // The comma and quotes stay as they are in the row. join_path builds the expectation, so it has
  // the platform's separator.
  EXPECT_EQ(report::dir_row_of(tree, b),
            (DirRow{platform::join_path(platform::join_path("R", "a"), "b,\"c\""), 5, 6, 7, true, false, true}));
}

// Reduces rows to their paths in the same order, so that one comparison checks both choice and
// order.
std::vector<std::string> paths_of(const std::vector<report::DirRow>& rows) {
  std::vector<std::string> paths;
  for (const auto& row : rows) paths.push_back(row.path);
  return paths;
}

TEST(TopDirs, OnlyRootTreeHasNoRows) {
  ScanTree tree("/");
  report_test::set_totals(tree.node(0), {.bytes = 100});
  EXPECT_TRUE(report::top_dirs(tree, 500).empty());
}

TEST(TopDirs, LargestFirstEqualSizesByPathWithPrefixFirstRootNeverListed) {
  ScanTree tree("R");
  // The root has the largest size of all, so it would come first if it were not left out.
  report_test::set_totals(tree.node(0), {.bytes = 1000});
  const auto b = add_dir(tree, 0, "b", {.bytes = 50});
  add_dir(tree, b, "x", {.bytes = 10});
  add_dir(tree, 0, "ab", {.bytes = 50});
  add_dir(tree, 0, "a", {.bytes = 50});
  add_dir(tree, 0, "\xc3\xa9", {.bytes = 50});  // U+00E9 sorts after ASCII, byte by byte
  add_dir(tree, 0, "big", {.bytes = 90, .files = 4, .dirs = 2, .done = false});

  const auto rows = report::top_dirs(tree, 10);
  const auto p = [&](std::uint32_t id) { return tree.path_of(id); };
  // Ids in creation order are b 1, x 2, ab 3, a 4, U+00E9 5, big 6. Expected is big (90), then the
  // four of size 50 as a, ab, b, U+00E9, then x (10).
  EXPECT_EQ(paths_of(rows), (std::vector<std::string>{p(6), p(4), p(3), p(1), p(5), p(2)}));
  EXPECT_EQ(rows[0], (report::DirRow{p(6), 90, 4, 2, false, false, false}));
}

TEST(TopDirs, KeepsTheLargestAcrossTheWholeTree) {
  ScanTree tree("R");
  std::vector<std::uint32_t> ids;
  std::uint32_t parent = 0;
  // Sizes in a scrambled order spread over several levels.
  for (std::uint64_t i = 0; i < 40; ++i) {
    // 17 and 40 share no factor, so each size from 0 to 39 occurs once and the top five are free
    // of ties.
    const std::uint64_t bytes = (i * 17) % 40;
    ids.push_back(add_dir(tree, parent, "n" + std::to_string(i), {.bytes = bytes}));
    // Every seventh folder becomes the parent of the next seven. The five largest are n7 (39), n14
    // (38), n21 (37), n28 (36) and n35 (35), each one level deeper than the last, so a search of
    // the upper levels alone would miss some.
    if (i % 7 == 0) parent = ids.back();
  }
  const auto rows = report::top_dirs(tree, 5);
  std::vector<std::uint64_t> sizes;
  for (const auto& row : rows) sizes.push_back(row.bytes);
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{39, 38, 37, 36, 35}));
  EXPECT_TRUE(report::top_dirs(tree, 0).empty());
}

TEST(TopDirs, OfEqualSizesAtTheBorderTheFirstMetInPreOrderStay) {
  // 501 equal folders: the first 500 met are kept, then sorted by path. Names
  // run against creation order, so keeping and sorting are both seen.
  ScanTree tree("R");
  // Creation runs from n500 down to n000, so n000 is met last and is the one dropped. The sorted
  // rows therefore start at n001, which is why row i is named i + 1.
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
  const auto x = add_dir(nested, a, "x", {.bytes = 3});
  // Pre-order is a, a/x, b, so a limit of 2 drops b; keeping by creation order would have dropped
  // x.
  EXPECT_EQ(paths_of(report::top_dirs(nested, 2)), (std::vector<std::string>{nested.path_of(a), nested.path_of(x)}));
}

}  // namespace
