// Scans of trees that are deep, changed while they are scanned, hard-linked,
// only partly accessible, short of descriptors or of impossible sizes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "support/folder_chain.h"
#include "support/folder_swapper.h"
#include "support/hostile_fixtures.h"
#include "support/limited_dir_search.h"
#include "support/outside_count.h"
#include "support/scan_run.h"
#include "support/shimmed_runs.h"
#include "support/temp_tree.h"
#include "support/tree_checks.h"
#include "support/two_name_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::done_of;
using test_support::TempTree;

TEST(HostileTrees, ATwentyThousandDeepChainScansWithExactTotals) {
  constexpr std::uint64_t kLevels = 20'000;
  TempTree tree(test_support::fast_temp_base());
  const test_support::FolderChain chain(tree.root(), kLevels);
  auto run = test_support::start_scan(tree.path());
  const auto done = done_of(run.until_done(std::chrono::minutes(2)));
  EXPECT_FALSE(done.cancelled);
  EXPECT_EQ(done.files, kLevels);
  EXPECT_EQ(done.bytes, kLevels);
  std::lock_guard lock(run.tree->mutex);
  const scanner::ScanTree& scanned = run.tree->tree;
  ASSERT_EQ(scanned.size(), kLevels + 1);
  // Node k is the folder at depth k: its subtree holds the files of levels k to the last.
  for (std::uint32_t id = 0; id <= kLevels; ++id) {
    const scanner::TreeNode& node = scanned.node(id);
    ASSERT_EQ(node.parent, id == 0 ? scanner::kNoNode : id - 1) << id;
    ASSERT_TRUE(node.done && !node.denied) << id;
    ASSERT_EQ(node.sum_files, id == 0 ? kLevels : kLevels + 1 - id) << id;
    ASSERT_EQ(node.sum_dirs, kLevels - id) << id;
  }
  test_support::expect_openat2_refused_when_told();
}

TEST(HostileTrees, FoldersSwappedForLinksWhileScanningAreNeverFollowed) {
  constexpr std::size_t kFolders = 200;
  TempTree tree;
  const test_support::FolderSwapper swapper(tree, kFolders);
  for (int attempt = 0; attempt < 30; ++attempt) {
    auto run = test_support::start_scan(tree.path("tree"));
    const auto done = done_of(run.until_done(std::chrono::minutes(2)));
    // Folders set aside are outside the tree: the real size is at most theirs.
    EXPECT_LE(done.bytes, kFolders) << "run " << attempt;
    EXPECT_LE(done.files, kFolders) << "run " << attempt;
    std::lock_guard lock(run.tree->mutex);
    EXPECT_LE(run.tree->tree.size(), kFolders + 1) << "run " << attempt;
  }
  EXPECT_GT(swapper.swaps(), 0u);
  test_support::expect_openat2_refused_when_told();
}

// Three names of one file in two folders, one name of another file inside and
// one outside the tree, and a file with one name.
void make_hard_links(const TempTree& tree) {
  tree.file("tree/a/one", 5000);
  tree.file("tree/b/solo", 7);
  fs::create_hard_link(tree.path("tree/a/one"), tree.path("tree/a/two"));
  fs::create_hard_link(tree.path("tree/a/one"), tree.path("tree/b/three"));
  tree.file("tree/c/inside", 300);
  tree.dir("outside");
  fs::create_hard_link(tree.path("tree/c/inside"), tree.path("outside/other-name"));
}

// Which folder holds the bytes depends on the thread that meets a name first;
// the totals do not.
void expect_each_scan_counts(const std::string& root, const test_support::FileCount& expected) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    auto run = test_support::start_scan(root);
    const auto done = done_of(run.until_done());
    EXPECT_EQ(done.bytes, expected.bytes);
    EXPECT_EQ(done.files, expected.files);
    std::lock_guard lock(run.tree->mutex);
    EXPECT_EQ(run.tree->tree.node(0).sum_bytes, expected.bytes);
    EXPECT_EQ(run.tree->tree.node(0).sum_files, expected.files);
  }
}

TEST(HostileTrees, AFileWithSeveralNamesCountsOnce) {
  TempTree tree;
  make_hard_links(tree);
  const test_support::FileCount expected = test_support::count_files_once(tree.path("tree"));
  ASSERT_EQ(expected.bytes, 5307u);
  ASSERT_EQ(expected.files, 3u);
  expect_each_scan_counts(tree.path("tree"), expected);
}

TEST(HostileTrees, AFileWithTwoNamesInTheTreeCountsOnce) {
  TempTree tree;
  ASSERT_TRUE(test_support::make_two_name_files(tree));
  expect_each_scan_counts(tree.path("tree"), test_support::kTwoNameFilesOnce);
}

TEST(HostileTrees, SystemFoldersWithHardLinksMatchAnIndependentCount) {
  // Driver folders commonly hold one file under many names.
  const std::string folder = "/usr/lib/x86_64-linux-gnu/dri";
  if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not on this system";
  const test_support::FileCount expected = test_support::count_files_once(folder);
  auto run = test_support::start_scan(folder);
  const auto done = done_of(run.until_done());
  EXPECT_EQ(done.bytes, expected.bytes);
  EXPECT_EQ(done.files, expected.files);
}

TEST(HostileTrees, AFolderThatCanBeReadButNotEnteredIsDeniedWithItsSubfolders) {
  TempTree tree;
  const std::string output =
      test_support::output_as_nobody_with_half_open_folder(tree, SCAN_TOTALS_PATH " '" + tree.path() + "'");
  ASSERT_FALSE(output.empty()) << "setpriv could not run the scan as nobody";
  const auto totals = nlohmann::json::parse(output);
  EXPECT_EQ(totals["t"], "done");
  // The file inside could not be measured: left out, never a file of 0 bytes.
  EXPECT_EQ(totals["bytes"], 10);
  EXPECT_EQ(totals["files"], 1);
  // root, open, half and its two subfolders, which stay folders and are tried.
  EXPECT_EQ(totals["folders"], 5);
  EXPECT_EQ(totals["denied_dirs"], 3);
}

test_support::Figures totals_figures(const nlohmann::json& totals) {
  return {totals["files"], totals["bytes"], totals["folders"], totals["denied_dirs"]};
}

// Many folders waiting at once, or one deep chain.
TEST(HostileTrees, DeepShapesOpenEachFolderBelowItsParentWithExactTotals) {
  test_support::expect_deep_shapes_open_below_parents(SCAN_TOTALS_PATH, totals_figures);
}

TEST(HostileTrees, AScanUnderALowDescriptorLimitCountsEveryFolder) {
  test_support::expect_every_folder_counted_with_few_descriptors(SCAN_TOTALS_PATH, totals_figures);
}

TEST(HostileTrees, AScanShortOfDescriptorsWaitsForItsOwnToClose) {
  TempTree tree(test_support::fast_temp_base());
  test_support::make_chains(tree.root(), 200, 20);
  // Ten searches open at once leave each of the eight workers room for one
  // beside its parent's and the root's, once it holds no more than that.
  for (const std::size_t limit : {10, 16}) {
    auto limited = std::make_shared<test_support::LimitedDirSearch>(limit);
    auto run = test_support::start_scan(tree.path(), {limited, [] { return std::chrono::steady_clock::now(); }});
    const auto done = done_of(run.until_done(std::chrono::minutes(2)));
    EXPECT_GT(limited->refusals(), 0u) << "the scan never ran short of searches";
    EXPECT_LE(limited->most_open(), limit);
    EXPECT_FALSE(done.cancelled);
    EXPECT_EQ(done.files, 4000u) << limit << " searches";
    std::lock_guard lock(run.tree->mutex);
    EXPECT_EQ(run.tree->tree.size(), 4201u) << limit << " searches";
    for (std::uint32_t id = 0; id < run.tree->tree.size(); ++id) {
      EXPECT_FALSE(run.tree->tree.node(id).denied) << limit << " searches: " << run.tree->tree.path_of(id);
    }
    test_support::expect_sums_add_up(run.tree->tree);
  }
}

TEST(HostileTrees, AScanWithoutRoomToOpenFoldersDeniesThemAndEnds) {
  TempTree tree(test_support::fast_temp_base());
  test_support::make_chains(tree.root(), 50, 5);
  // The root's search and one more: no folder below a subfolder can be opened.
  auto limited = std::make_shared<test_support::LimitedDirSearch>(2);
  auto run = test_support::start_scan(tree.path(), {limited, [] { return std::chrono::steady_clock::now(); }});
  const auto done = done_of(run.until_done(std::chrono::minutes(2)));
  EXPECT_FALSE(done.cancelled);
  std::lock_guard lock(run.tree->mutex);
  std::uint64_t denied = 0;
  for (std::uint32_t id = 0; id < run.tree->tree.size(); ++id) {
    const auto& node = run.tree->tree.node(id);
    EXPECT_TRUE(node.done) << run.tree->tree.path_of(id);
    denied += node.denied;
  }
  EXPECT_GT(denied, 0u);
  EXPECT_EQ(run.tree->tree.node(0).sum_files, done.files);
}

TEST(HostileTrees, AFolderThatCannotBeOpenedForAnyReasonIsDenied) {
  test_support::expect_folders_that_cannot_be_opened_denied(SCAN_TOTALS_PATH, totals_figures);
}

TEST(HostileTrees, TotalsStopAtTheLargestValue) {
  TempTree tree(test_support::fast_temp_base());
  test_support::add_files_past_the_largest_total(tree);
  for (const std::string root : {"together", "apart", ""}) {
    auto run = test_support::start_scan(tree.path(root));
    const auto done = done_of(run.until_done());
    EXPECT_EQ(done.bytes, std::numeric_limits<std::uint64_t>::max()) << root;
    std::lock_guard lock(run.tree->mutex);
    EXPECT_EQ(run.tree->tree.node(0).sum_bytes, std::numeric_limits<std::uint64_t>::max()) << root;
  }
}

}  // namespace
