/*
 * Walks real folders on disk to check symlinks, paths beyond PATH_MAX and the root path that a
 * full run reports. The first tests call walk directly and compare totals and kept nodes; the
 * later ones go through run and read its exit code and output.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "analyzer.h"
#include "support/temp_tree.h"
#include "walk.h"

namespace {

namespace fs = std::filesystem;
using zov_cli::Node;

class PosixWalkTest : public ::testing::Test {
 protected:
  // denied and greens are handed to the walk and outlive it, so a test can read them afterwards.
  // GoogleTest builds a new fixture for each test, which starts them afresh.
  Node walk(const std::string& path, std::uint64_t depth) { return zov_cli::walk(path, depth, engine, denied, greens); }

  test_support::TempTree tree;
  rules::RuleEngine engine;
  std::uint64_t denied = 0;
  zov_cli::GreenList greens;
};

// Gives the first direct child of that name, or null. The pointer leads into the node's own
// children, so the tree must outlive it.
const Node* child_named(const Node& node, const std::string& name) {
  for (const Node& child : node.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

TEST_F(PosixWalkTest, SymlinksCountAsFilesAndAreNeverFollowed) {
  tree.file("data/big", 5000);
  tree.dir("links");
  fs::create_symlink("../data/big", tree.root() / "links" / "to-file");
  fs::create_directory_symlink("../data", tree.root() / "links" / "to-folder");
  fs::create_directory_symlink("..", tree.root() / "links" / "loop");
  fs::create_symlink("missing", tree.root() / "links" / "dangling");

  const Node root = walk(tree.path(), 3);
  EXPECT_EQ(denied, 0u);
  // The folders are the root, data and links. The five files are big and the four links.
  EXPECT_EQ(root.dirs, 3u);
  EXPECT_EQ(root.files, 5u);
  const Node* links = child_named(root, "links");
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->children.size(), 4u);
  // A link to a file has the size of the link itself; a folder link is a file of size 0.
  EXPECT_EQ(child_named(*links, "to-file")->bytes, std::string("../data/big").size());
  EXPECT_EQ(child_named(*links, "dangling")->bytes, std::string("missing").size());
  EXPECT_EQ(child_named(*links, "to-folder")->bytes, 0u);
  // Following this link would lead back to the root, and the walk would meet links again.
  EXPECT_EQ(child_named(*links, "loop")->dirs, 0u);
  // 11 is the length of "../data/big" and 7 that of "missing".
  EXPECT_EQ(root.bytes, 5000u + 11 + 7);
}

TEST_F(PosixWalkTest, WalksPathsLongerThanTheSystemLimit) {
  const std::string name(40, 'd');
  const fs::path start = fs::current_path();
  // The tree is built by stepping into one short name at a time, because a system call refuses a
  // single path longer than PATH_MAX.
  fs::current_path(tree.root());
  std::size_t length = tree.path().size();
  int levels = 0;
  while (length < PATH_MAX + 200) {
    fs::create_directory(name);
    fs::current_path(name);
    // Each level adds 41 bytes: 40 for the name and one for the separator.
    length += name.size() + 1;
    ++levels;
  }
  { std::ofstream(fs::path("deepest.bin")) << "12345"; }
  // The working directory belongs to the whole process, so it is put back before the walk and the
  // later tests.
  fs::current_path(start);

  // Depth 1 limits which nodes are kept, not what is counted: the file at the bottom is still in
  // the totals.
  const Node root = walk(tree.path(), 1);
  EXPECT_EQ(denied, 0u);
  EXPECT_EQ(root.dirs, static_cast<std::uint64_t>(levels + 1));
  EXPECT_EQ(root.files, 1u);
  EXPECT_EQ(root.bytes, 5u);
}

TEST_F(PosixWalkTest, RunReportsTheRealPathOfTheRoot) {
  tree.file("real/cache/f", 10);
  fs::create_directory_symlink("real", tree.root() / "via-link");

  // With depth 0 the cache folder is still listed among the greens, so finding them does not
  // depend on the kept tree.
  const auto result = zov_cli::run({tree.path("via-link"), "--json", "--depth", "0"});
  ASSERT_EQ(result.exit_code, zov_cli::kExitOk) << result.err;
  EXPECT_EQ(result.err, "");
  const auto report = nlohmann::json::parse(result.out);
  // The expected path is canonical because the temporary folder may itself lie behind a link.
  EXPECT_EQ(report["path"], fs::canonical(tree.root() / "real").string());
  EXPECT_EQ(report["tree"]["name"], "real");
  EXPECT_EQ(report["greens"][0]["path"], (fs::canonical(tree.root() / "real") / "cache").string());
}

TEST_F(PosixWalkTest, RunRefusesPathsThatDoNotExist) {
  fs::create_symlink("missing", tree.root() / "dangling");
  // A link whose target is missing is refused like a name that is not there, and the message
  // repeats the path as given.
  for (const std::string& path : {tree.path("nope"), tree.path("dangling")}) {
    const auto result = zov_cli::run({path});
    EXPECT_EQ(result.exit_code, zov_cli::kExitUsage);
    EXPECT_EQ(result.err, "路径不存在: " + path + "\n");
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
