// zov-cli's walk of trees that are deep, changed while they are walked,
// hard-linked, only partly accessible, short of descriptors or of impossible
// sizes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <limits>
#include <map>
#include <regex>
#include <tuple>

#include <nlohmann/json.hpp>

#include "support/folder_chain.h"
#include "support/folder_swapper.h"
#include "support/hostile_fixtures.h"
#include "support/outside_count.h"
#include "support/shimmed_runs.h"
#include "support/temp_tree.h"
#include "support/two_name_files.h"
#include "walk.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempTree;
using zov_cli::Node;

class HostileWalkTest : public ::testing::Test {
 protected:
  Node walk(const std::string& path) { return zov_cli::walk(path, 2, engine, denied, greens); }

  rules::RuleEngine engine;
  std::uint64_t denied = 0;
  zov_cli::GreenList greens;
};

TEST_F(HostileWalkTest, ATwentyThousandDeepChainWalksWithExactTotals) {
  constexpr std::uint64_t kLevels = 20'000;
  TempTree tree(test_support::fast_temp_base());
  const test_support::FolderChain chain(tree.root(), kLevels);
  const Node root = walk(tree.path());
  EXPECT_EQ(denied, 0u);
  EXPECT_EQ(root.files, kLevels);
  EXPECT_EQ(root.bytes, kLevels);
  EXPECT_EQ(root.dirs, kLevels + 1);
  // The kept levels below the root hold the rest of the chain.
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.children[0].path, tree.path("d"));
  EXPECT_EQ(root.children[0].dirs, kLevels);
  test_support::expect_openat2_refused_when_told();
}

TEST_F(HostileWalkTest, FoldersSwappedForLinksWhileWalkingAreNeverFollowed) {
  constexpr std::size_t kFolders = 200;
  TempTree tree;
  const test_support::FolderSwapper swapper(tree, kFolders);
  for (int attempt = 0; attempt < 30; ++attempt) {
    const Node root = walk(tree.path("tree"));
    // Folders set aside are outside the tree, a link in their place is a file of 0 bytes.
    EXPECT_LE(root.bytes, kFolders) << "run " << attempt;
    EXPECT_LE(root.files, kFolders) << "run " << attempt;
    EXPECT_LE(root.dirs, kFolders + 1) << "run " << attempt;
  }
  EXPECT_GT(swapper.swaps(), 0u);
  test_support::expect_openat2_refused_when_told();
}

TEST_F(HostileWalkTest, AFileWithSeveralNamesCountsOnceAtTheFirstNameMet) {
  TempTree tree;
  tree.file("tree/a/one", 5000);
  tree.file("tree/b/solo", 7);
  fs::create_hard_link(tree.path("tree/a/one"), tree.path("tree/a/two"));
  fs::create_hard_link(tree.path("tree/a/one"), tree.path("tree/b/three"));
  tree.file("tree/c/inside", 300);
  tree.dir("outside");
  fs::create_hard_link(tree.path("tree/c/inside"), tree.path("outside/other-name"));
  const test_support::FileCount expected = test_support::count_files_once(tree.path("tree"));
  ASSERT_EQ(expected.bytes, 5307u);
  const Node root = walk(tree.path("tree"));
  EXPECT_EQ(root.bytes, expected.bytes);
  EXPECT_EQ(root.files, expected.files);
  // The kept file rows add up to their folders' totals: a later name is not shown.
  for (const Node& folder : root.children) {
    std::uint64_t shown = 0;
    for (const Node& file : folder.children) shown += file.bytes;
    EXPECT_EQ(shown, folder.bytes) << folder.name;
  }
}

TEST_F(HostileWalkTest, AFileWithTwoNamesInTheTreeCountsOnce) {
  TempTree tree;
  ASSERT_TRUE(test_support::make_two_name_files(tree));
  const Node root = walk(tree.path("tree"));
  EXPECT_EQ(root.bytes, test_support::kTwoNameFilesOnce.bytes);
  EXPECT_EQ(root.files, test_support::kTwoNameFilesOnce.files);
}

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

TEST(HostileWalkRun, LongNamesManyLevelsDownNeedMemoryForOnePathOnly) {
  // 2,000 levels of 255-byte names: paths of up to 512 KB, 6 KB of names per path copy.
  constexpr std::uint64_t kLevels = 2'000;
  constexpr long kMemoryLimit = 256L << 20;
  TempTree tree(test_support::fast_temp_base());
  const test_support::FolderChain chain(tree.root(), kLevels, std::string(255, 'n'));
#ifdef ADDRESS_SANITIZER
  // The sanitizer's own mappings count against a data limit, so its peak
  // resident size is held instead, with freed blocks given back at once.
  const std::string output = test_support::command_output(
      "ASAN_OPTIONS=quarantine_size_mb=0 " ZOV_CLI_PATH " --json '" + tree.path() + "' 2>&1");
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss * 1024L, kMemoryLimit) << "peak resident bytes";
#else
  const std::string output = test_support::command_output("prlimit --data=" + std::to_string(kMemoryLimit) + " " +
                                                          ZOV_CLI_PATH " --json '" + tree.path() + "' 2>&1");
#endif
  ASSERT_TRUE(nlohmann::json::accept(output)) << output.substr(0, 500);
  const auto report = nlohmann::json::parse(output);
  EXPECT_EQ(report["files"], kLevels);
  EXPECT_EQ(report["dirs"], kLevels + 1);
  EXPECT_EQ(report["denied"], 0);
}

TEST(HostileWalkRun, AFolderThatCanBeReadButNotEnteredIsDeniedWithItsSubfolders) {
  TempTree tree;
  const std::string output =
      test_support::output_as_nobody_with_half_open_folder(tree, ZOV_CLI_PATH " --json '" + tree.path() + "'");
  ASSERT_FALSE(output.empty()) << "setpriv could not run zov-cli as nobody";
  const auto report = nlohmann::json::parse(output);
  // The file inside could not be measured: left out, never a file of 0 bytes.
  EXPECT_EQ(report["total_bytes"], 10);
  EXPECT_EQ(report["files"], 1);
  // root, open, half and its two subfolders, which stay folders and are tried.
  EXPECT_EQ(report["dirs"], 5);
  EXPECT_EQ(report["denied"], 3);
}

TEST(HostileWalkRun, AFolderNobodyCanOpenCountsAsDenied) {
  TempTree tree;
  test_support::add_open_and_locked_folders(tree);
  const struct {
    std::string root;
    std::uint64_t bytes, files, dirs;
  } cases[] = {
      {tree.path(), 10, 1, 3},  // root, open and the locked folder, which counts as itself only
      {tree.path("locked"), 0, 0, 1},
  };
  for (const auto& c : cases) {
    const std::string output = test_support::output_as_nobody(ZOV_CLI_PATH " --json '" + c.root + "'");
    ASSERT_TRUE(nlohmann::json::accept(output)) << "setpriv could not run zov-cli as nobody: " << output;
    const auto report = nlohmann::json::parse(output);
    EXPECT_EQ(report["denied"], 1) << c.root;
    EXPECT_EQ(report["total_bytes"], c.bytes) << c.root;
    EXPECT_EQ(report["files"], c.files) << c.root;
    EXPECT_EQ(report["dirs"], c.dirs) << c.root;
  }
  const std::string text = test_support::output_as_nobody(ZOV_CLI_PATH " '" + tree.path() + "'");
  EXPECT_NE(text.find(" ｜ 1 项拒绝访问 ｜ "), std::string::npos) << text;
}

test_support::Figures report_figures(const nlohmann::json& report) {
  return {report["files"], report["total_bytes"], report["dirs"], report["denied"]};
}

// A deep chain whose every level holds a folder listed after the deep one, or many chains.
TEST(HostileWalkRun, DeepShapesOpenEachFolderBelowItsParentWithExactTotals) {
  test_support::expect_deep_shapes_open_below_parents(ZOV_CLI_PATH " --json", report_figures);
}

TEST(HostileWalkRun, AWalkUnderALowDescriptorLimitCountsEveryFolder) {
  test_support::expect_every_folder_counted_with_few_descriptors(ZOV_CLI_PATH " --json", report_figures);
}

TEST(HostileWalkRun, AFolderThatCannotBeOpenedForAnyReasonIsDenied) {
  test_support::expect_folders_that_cannot_be_opened_denied(ZOV_CLI_PATH " --json", report_figures);
}

// A file system mounted in the tree and a folder bound into it from outside
// are not walked: each counts as a link to a folder does, a file of 0 bytes.
// Also where openat2 is refused and the mounts are told another way.
TEST(HostileWalkRun, FoldersMountedInTheTreeAreNotWalked) {
  TempTree tree;
  tree.file("root/a/file", 6);
  tree.dir("root/a/mounted");
  tree.dir("root/a/bound");
  tree.file("outside/far", 9);
  const std::string mounted = tree.path("root/a/mounted");
  const std::string bound = tree.path("root/a/bound");
  const std::string report_file = tree.path("shim-report");
  for (const std::string refusal : {"", "VT_REFUSE_OPENAT2=1", "VT_REFUSE_OPENAT2=38"}) {
    const std::string program = refusal.empty() ? "" : test_support::with_listing_shim(refusal, report_file);
    // In a mount namespace of its own, so that the mounts vanish with it.
    const std::string output = test_support::command_output(
        "unshare --mount sh -c \"mount -t tmpfs none '" + mounted + "' && echo abc > '" + mounted + "/inside' && " +
        "mount --bind '" + tree.path("outside") + "' '" + bound + "' && mountpoint -q '" + mounted +
        "' && mountpoint -q '" + bound + "' && " + program + " " ZOV_CLI_PATH " --json '" + tree.path("root") + "'\"");
    ASSERT_TRUE(nlohmann::json::accept(output)) << "the mounts could not be made: " << output;
    const auto report = nlohmann::json::parse(output);
    const auto figures = report_figures(report);
    EXPECT_EQ(std::tie(figures.files, figures.bytes, figures.folders, figures.denied), std::make_tuple(3u, 6u, 2u, 0u))
        << refusal;
    const auto& folder = report["tree"]["children"].at(0);
    ASSERT_EQ(folder["name"], "a");
    std::map<std::string, std::uint64_t> children;
    for (const auto& child : folder["children"]) children[child["name"]] = child["bytes"];
    EXPECT_EQ(children, (std::map<std::string, std::uint64_t>{{"bound", 0}, {"file", 6}, {"mounted", 0}})) << refusal;
    if (!refusal.empty()) {
      const auto seen = test_support::shim_report(report_file);
      ASSERT_TRUE(seen) << refusal;
      EXPECT_GT(seen->refused_openat2, 0) << refusal;
    }
  }
}

TEST(HostileWalkRun, TotalsStopAtTheLargestValueAndSharesAtAHundredPercent) {
  TempTree tree(test_support::fast_temp_base());
  test_support::add_files_past_the_largest_total(tree);
  const std::pair<std::string, int> roots_and_rows[] = {{"together", 3}, {"apart", 3}, {"", 2}};
  for (const auto& [root, rows] : roots_and_rows) {
    const auto figures = test_support::figures_of(
        test_support::command_output(ZOV_CLI_PATH " --json '" + tree.path(root) + "'"), report_figures);
    EXPECT_EQ(figures.bytes, std::numeric_limits<std::uint64_t>::max()) << root;
    const std::string text = test_support::command_output(ZOV_CLI_PATH " '" + tree.path(root) + "'");
    const std::regex share(R"(\s(\d+\.\d)%  )");
    int shares = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), share); it != std::sregex_iterator(); ++it) {
      EXPECT_LE(std::stod((*it)[1]), 100.0) << text;
      ++shares;
    }
    EXPECT_EQ(shares, rows) << text;
  }
}

}  // namespace
