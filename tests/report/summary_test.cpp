/*
 * Checks the summary of a scan's root and the row made for a single folder. The trees are built by
 * hand with totals that do not add up from level to level, so a figure recomputed from the
 * children would differ from the expected one. The root's own figures come from its node, the
 * child rows cover one level, and the counts take in all folders below the root.
 */
#include <gtest/gtest.h>

#include "platform/files/paths.h"
#include "report/dir_row.h"
#include "report/summary.h"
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
  // The counts are unsigned, so a zero sum means that none of the three counted the lone root.
  EXPECT_EQ(summary.dir_count + summary.denied_count + summary.timed_out_count, 0u);
}

TEST(Summary, RootFiguresChildRowsAndCountsOverTheWholeTree) {
  ScanTree tree("/scan root");
  report_test::set_totals(tree.node(0), {.bytes = 900, .files = 40, .dirs = 12});
  // `done` is false here and true for "a", so the rows show that the flag is carried over and not
  // assumed.
  const auto b = add_dir(tree, 0, "b", {.bytes = 500, .files = 20, .dirs = 3, .done = false});
  const auto a = add_dir(tree, 0, "a", {.bytes = 300, .files = 10, .dirs = 1, .denied = true});
  add_dir(tree, b, "deep denied", {.denied = true, .timed_out = true});
  add_dir(tree, b, "deep timed out", {.timed_out = true});
  add_dir(tree, a, "plain");

  const report::RootSummary summary = report::summarize(tree);
  EXPECT_EQ(summary.root, "/scan root");
  EXPECT_EQ(summary.bytes, 900u);
  EXPECT_EQ(summary.files, 40u);
  EXPECT_EQ(summary.dirs, 12u);
  // Creation order, not size or name order; grandchildren are not rows.
  ASSERT_EQ(summary.children.size(), 2u);
  EXPECT_EQ(summary.children[0], (DirRow{tree.path_of(b), 500, 20, 3, false, false, false}));
  EXPECT_EQ(summary.children[1], (DirRow{tree.path_of(a), 300, 10, 1, true, true, false}));
  // Five folders were added: b, a, two below b and one below a. The root's stored total of 12 has
  // no part in this.
  EXPECT_EQ(summary.dir_count, 5u);
  EXPECT_EQ(summary.denied_count, 2u);
  EXPECT_EQ(summary.timed_out_count, 2u);
}

TEST(DirRowOf, CarriesTheFullPathAndSubtreeTotals) {
  ScanTree tree("R");
  const auto a = add_dir(tree, 0, "a");
  // The row is for a folder two levels down, so its path must be put together from all its
  // ancestors.
  const auto b = add_dir(tree, a, "b,\"c\"", {.bytes = 5, .files = 6, .dirs = 7, .done = true, .timed_out = true});
  tree.node(b).own_bytes = 1;  // own figures are not reported
  EXPECT_EQ(report::dir_row_of(tree, b),
            (DirRow{platform::join_path(platform::join_path("R", "a"), "b,\"c\""), 5, 6, 7, true, false, true}));
}

}  // namespace
