/*
 * Checks how a folder walk adds up sizes and counts, which nodes it keeps, how it marks them and
 * which green entries it collects. A test scripts listings in the fake by relative path, with the
 * empty string for the root, then runs the walk and compares the returned tree. The number of
 * refused folders and the green list come back through fixture members handed to the call, so they
 * are read only after it. Totals cover the whole tree, while the depth limits just the children
 * that are kept.
 */
#include <gtest/gtest.h>

#include "fake_folders.h"
#include "walk.h"

namespace {

using cli_test::FakeFolders;
using cli_test::file;
using cli_test::folder;
using cli_test::folder_reparse;
using zov_cli::Node;

// Keeps the order of the nodes, so comparing the result checks their order as well as their
// presence.
std::vector<std::string> names(const std::vector<Node>& nodes) {
  std::vector<std::string> out;
  for (const Node& node : nodes) out.push_back(node.name);
  return out;
}

class WalkTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the refusal count and the green list start
  // out empty here.
  Node walk(std::uint64_t depth) { return zov_cli::walk(cli_test::kRoot, depth, engine, denied, greens, folders); }
  std::vector<Node> sorted_greens() { return greens.take_sorted(); }

  FakeFolders folders;
  rules::RuleEngine engine;
  std::uint64_t denied = 0;
  zov_cli::GreenList greens;
};

TEST_F(WalkTest, TotalsTheWholeTreeAndKeepsNodesDownToTheDepth) {
  folders.add("", {file("a.txt", 10), folder("sub"), folder("empty")});
  folders.add("sub", {file("b", 20), folder("deep")});
  folders.add(platform::join_path("sub", "deep"), {file("c", 30), folder("deeper")});
  folders.add(platform::join_path(platform::join_path("sub", "deep"), "deeper"), {file("d", 40)});
  folders.add("empty", {});

  // Depth 2 keeps deep, two levels below the root, but nothing inside it.
  const Node root = walk(2);
  EXPECT_EQ(root.name, "r");
  EXPECT_EQ(root.path, FakeFolders::shown(""));
  // 10 + 20 + 30 + 40: d counts although its folder lies below the kept depth.
  EXPECT_EQ(root.bytes, 100u);
  EXPECT_EQ(root.files, 4u);
  // A folder counts itself: the root, sub, deep, deeper and empty make 5.
  EXPECT_EQ(root.dirs, 5u);
  ASSERT_EQ(names(root.children), (std::vector<std::string>{"a.txt", "sub", "empty"}));
  const Node& sub = root.children[1];
  EXPECT_EQ(sub.path, FakeFolders::shown("sub"));
  EXPECT_EQ(names(sub.children), (std::vector<std::string>{"b", "deep"}));
  const Node& deep = sub.children[1];
  EXPECT_TRUE(deep.children.empty());
  // The node without kept children still has its full total, 30 from c and 40 from d. Its 2
  // folders are deep itself and deeper.
  EXPECT_EQ(deep.bytes, 70u);
  EXPECT_EQ(deep.dirs, 2u);
  const Node& a = root.children[0];
  // The node of a file has a size but counts no files, not even itself; the folder above does the
  // counting.
  EXPECT_EQ(a.files, 0u);
  EXPECT_EQ(a.dirs, 0u);
  EXPECT_EQ(a.bytes, 10u);
  EXPECT_EQ(denied, 0u);
  // One listing per folder, each folder once.
  EXPECT_EQ(folders.reads().size(), 5u);
}

TEST_F(WalkTest, PathsOfNamesThatAreNotTextReadAsTheWholePathWould) {
  // An unfinished sequence at a name's end, a stray continuation byte at the
  // start of the next, and an unpaired surrogate.
  const std::string odd = "bad\xE6\x97";
  const std::string stray = "\x80x";
  const std::string surrogate = "s\xED\xA0\x80";
  folders.add("", {folder(odd), file(surrogate, 1)});
  folders.add(odd, {file(stray, 2), folder(surrogate)});
  const std::string inner_relative = platform::join_path(odd, surrogate);
  folders.add(inner_relative, {file(stray, 3)});

  const Node root = walk(3);
  ASSERT_EQ(root.children.size(), 2u);
  const Node& folder_node = root.children[0];
  EXPECT_EQ(folder_node.name, zov_cli::native_text(odd));
  // The reference is the whole relative path converted in one go. A path built up name by name
  // must give the same text, even where a broken sequence stands right before or after a
  // separator.
  EXPECT_EQ(folder_node.path, FakeFolders::shown(odd));
  EXPECT_EQ(root.children[1].path, FakeFolders::shown(surrogate));
  ASSERT_EQ(folder_node.children.size(), 2u);
  EXPECT_EQ(folder_node.children[0].path, FakeFolders::shown(platform::join_path(odd, stray)));
  const Node& inner = folder_node.children[1];
  EXPECT_EQ(inner.path, FakeFolders::shown(inner_relative));
  ASSERT_EQ(inner.children.size(), 1u);
  EXPECT_EQ(inner.children[0].path, FakeFolders::shown(platform::join_path(inner_relative, stray)));
}

TEST_F(WalkTest, DepthOneKeepsOnlyTheRootsEntries) {
  folders.add("", {folder("sub"), file("npm-cache", 1)});
  folders.add("sub", {file("thumbcache_1.db", 5), folder("cache")});
  folders.add(platform::join_path("sub", "cache"), {file("x", 7)});

  const Node root = walk(1);
  EXPECT_EQ(names(root.children), (std::vector<std::string>{"sub", "npm-cache"}));
  EXPECT_TRUE(root.children[0].children.empty());
  // 1 + 5 + 7: the two levels that are not kept still add their bytes.
  EXPECT_EQ(root.bytes, 13u);
  // The file below the root's child is never evaluated; the green folder is.
  EXPECT_EQ(names(sorted_greens()), (std::vector<std::string>{"cache", "npm-cache"}));
}

TEST_F(WalkTest, LinksCountAsFilesAndOtherReparseFoldersVanish) {
  // The reparse tag decides what becomes of a folder: mount points and symlinks stay as leaves
  // with the size from their own entry, while the folders tagged 0x9000601A and 0 are dropped
  // together with their bytes. A reparse point that is not a folder stays a plain file.
  folders.add("", {folder_reparse("junction", platform::kReparseTagMountPoint, 0),
                   folder_reparse("link", platform::kReparseTagSymlink, 48),
                   folder_reparse("cloud", 0x9000601A, 4096),
                   folder_reparse("wine-link", 0, 0),
                   {"reparse-file", platform::kAttrReparsePoint, 9, 0x80000017},
                   file("f", 1)});

  const Node root = walk(2);
  EXPECT_EQ(names(root.children), (std::vector<std::string>{"junction", "link", "reparse-file", "f"}));
  EXPECT_EQ(root.files, 4u);
  // 0 + 48 + 9 + 1, without the 4096 bytes of the dropped cloud folder.
  EXPECT_EQ(root.bytes, 58u);
  // Only the root, because the two links count as files.
  EXPECT_EQ(root.dirs, 1u);
  EXPECT_EQ(root.children[1].bytes, 48u);
  EXPECT_EQ(root.children[1].dirs, 0u);
  // Links are never entered.
  EXPECT_EQ(folders.reads(), std::vector<std::string>{FakeFolders::listed("")});
}

TEST_F(WalkTest, RefusedListingsCountAsDeniedAndStayOffTheGreenList) {
  folders.add("", {folder("cache"), folder("locked"), file("f", 3)});
  folders.refuse("cache");
  folders.refuse("locked");

  const Node root = walk(2);
  EXPECT_EQ(denied, 2u);
  // The root and both refused folders: a folder counts even when its contents cannot be read.
  EXPECT_EQ(root.dirs, 3u);
  EXPECT_EQ(root.bytes, 3u);
  const Node& cache = root.children[0];
  EXPECT_EQ(cache.dirs, 1u);
  ASSERT_TRUE(cache.mark);  // its own mark still shows
  EXPECT_EQ(cache.mark->pattern, "cache");
  // cache matches a green pattern, but its size is unknown after the refusal, so it must not be
  // offered as a green entry.
  EXPECT_TRUE(sorted_greens().empty());
}

TEST_F(WalkTest, ARootThatCannotBeListedGivesAnEmptyNode) {
  // No listing is scripted, not even for the root, so the very first read fails.
  const Node root = walk(2);
  EXPECT_EQ(denied, 1u);
  EXPECT_EQ(root.bytes, 0u);
  EXPECT_EQ(root.files, 0u);
  EXPECT_EQ(root.dirs, 1u);
  EXPECT_TRUE(root.children.empty());
}

TEST_F(WalkTest, KeptNodesInheritTheNearestFolderMarkButOnlyOwnGreensAreListed) {
  folders.add("", {folder("cache"), file("big", 100)});
  folders.add("cache", {file("x.bin", 5), folder("inner"), file("pagefile.sys", 2)});
  folders.add(platform::join_path("cache", "inner"), {file("y", 1)});

  const Node root = walk(3);
  EXPECT_FALSE(root.mark);
  EXPECT_FALSE(root.children[1].mark);
  const Node& cache = root.children[0];
  ASSERT_EQ(names(cache.children), (std::vector<std::string>{"x.bin", "inner", "pagefile.sys"}));
  // The last of the three lies two levels below cache, so the mark passes through inner, which has
  // no match of its own.
  for (const Node* inherited : {&cache.children[0], &cache.children[1], &cache.children[1].children[0]}) {
    ASSERT_TRUE(inherited->mark) << inherited->name;
    EXPECT_EQ(inherited->mark->pattern, "cache") << inherited->name;
    EXPECT_EQ(inherited->mark->state, rules::State::green);
    EXPECT_EQ(inherited->mark->source, "builtin");
  }
  // The mark is optional, so the test has to stop here before reading through an empty one.
  ASSERT_TRUE(cache.children[2].mark);
  EXPECT_EQ(cache.children[2].mark->state, rules::State::red);  // its own match wins over the inherited one

  const auto green = sorted_greens();
  ASSERT_EQ(names(green), std::vector<std::string>{"cache"});
  // The listed entry is a copy without children, although the same folder in the returned tree has
  // three.
  EXPECT_TRUE(green[0].children.empty());
  // 5 + 2 + 1: the red file inside still counts towards the green folder's size.
  EXPECT_EQ(green[0].bytes, 8u);
  EXPECT_EQ(green[0].path, FakeFolders::shown("cache"));
}

TEST_F(WalkTest, GreensKeepWalkOrderOnEqualSizes) {
  // Files join when met, folders after their whole subtree.
  folders.add("", {folder("Temp"), file("thumbcache_1.db", 5), folder("cache"), file("npm-cache", 6)});
  folders.add("Temp", {file("thumbcache_2.db", 5)});
  folders.add("cache", {file("a", 5)});

  // npm-cache leads with 6 bytes and the other four tie at 5, so only the order of joining
  // separates them. thumbcache_2.db comes before Temp because its folder joins once its contents
  // are done. The file a matches nothing itself and is absent.
  walk(3);
  EXPECT_EQ(names(sorted_greens()),
            (std::vector<std::string>{"npm-cache", "thumbcache_2.db", "Temp", "thumbcache_1.db", "cache"}));
}

TEST_F(WalkTest, VeryDeepTreesWalkWithoutRecursion) {
  constexpr int kLevels = 2000;
  std::string relative;
  for (int level = 0; level < kLevels; ++level) {
    folders.add(relative, {folder("d"), file("f", 1)});
    relative = relative.empty() ? "d" : platform::join_path(relative, "d");
  }
  // The innermost folder needs a listing too, or it would count as refused.
  folders.add(relative, {});

  // The largest possible depth cuts nothing off, so arithmetic on it must not wrap around.
  const Node root = walk(UINT64_MAX);
  EXPECT_EQ(root.files, static_cast<std::uint64_t>(kLevels));
  // One folder for each level plus the empty innermost one: 2001.
  EXPECT_EQ(root.dirs, static_cast<std::uint64_t>(kLevels + 1));
  const Node* node = &root;
  int kept_levels = 0;
  // Each listing names d before f, so the first child is the next folder down; the innermost has
  // none and ends the loop.
  while (!node->children.empty()) {
    node = &node->children[0];
    ++kept_levels;
  }
  EXPECT_EQ(kept_levels, kLevels);
}

}  // namespace
