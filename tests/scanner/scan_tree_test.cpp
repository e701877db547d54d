/*
 * Checks how a scan tree is built and how figures climb it. The tests make a tree from a root name
 * and grow it with create, which hands out ids counting up from 1, the root being 0; nodes are
 * then read back by id, as paths or as rows. Sizes and counts take a separate route:
 * note_own_figures only records them, and add_noted_figures must follow before an ancestor's sums
 * change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "scanner/scan_tree.h"
#include "support/tree_checks.h"

namespace {

using scanner::ScanTree;

TEST(ScanTree, NewTreeHasOnlyAnEmptyRoot) {
  ScanTree tree("C:");
  ASSERT_EQ(tree.size(), 1u);
  const auto& root = tree.node(0);
  EXPECT_EQ(root.name(), "C:");
  EXPECT_EQ(root.parent, scanner::kNoNode);
  EXPECT_FALSE(root.done || root.denied || root.timed_out);
  EXPECT_EQ(root.sum_bytes + root.sum_files + root.sum_dirs + root.own_bytes + root.own_files + root.own_dirs, 0u);
  EXPECT_TRUE(tree.children_meta(0).empty());
}

TEST(ScanTree, CreateAppendsChildrenInCreationOrder) {
  ScanTree tree("/");
  const auto a = tree.create("a", 0);
  const auto b = tree.create("b", 0);
  // a1 takes id 3 between two children of the root, so the root's children are 1, 2 and 4:
  // siblings need not have adjacent ids.
  const auto a1 = tree.create("a1", a);
  const auto c = tree.create("c", 0);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(c, 4u);
  EXPECT_EQ(std::vector<std::uint32_t>(tree.children(0).begin(), tree.children(0).end()),
            (std::vector<std::uint32_t>{a, b, c}));
  EXPECT_EQ(std::vector<std::uint32_t>(tree.children(a).begin(), tree.children(a).end()),
            std::vector<std::uint32_t>{a1});
  EXPECT_EQ(tree.node(a1).parent, a);
}

TEST(ScanTree, PathOfJoinsWithOneSeparator) {
  struct Case {
    const char* root;
    const char* expected_child_path;
    char separator;
  };
  // A root that already ends in the separator must not get a second one, so the first two cases
  // give the same child path.
  const Case cases[] = {
      {"C:", "C:\\Windows\\System32", '\\'},
      {"C:\\", "C:\\Windows\\System32", '\\'},
      {"D:\\data\\", "D:\\data\\Windows\\System32", '\\'},
      {"/", "/Windows/System32", '/'},
      {"/home/u", "/home/u/Windows/System32", '/'},
  };
  for (const auto& c : cases) {
    ScanTree tree(c.root);
    const auto windows = tree.create("Windows", 0);
    const auto system32 = tree.create("System32", windows);
    EXPECT_EQ(tree.path_of_with(system32, c.separator), c.expected_child_path);
    EXPECT_EQ(tree.path_of_with(0, c.separator), c.root);
  }
}

TEST(ScanTree, ManyNodesAcrossSegmentsKeepTheirNamesAndParents) {
  ScanTree tree("root");
  std::uint32_t parent = 0;
  for (std::uint32_t i = 1; i < 20'000; ++i) {
    const std::string name = "n" + std::to_string(i) + std::string(i % 300, 'x');
    ASSERT_EQ(tree.create(name, parent), i);
    // The parent moves after the node is created, so nodes 1 to 7 hang under the root, 8 to 14
    // under 7, and 15 under 14, as checked at the end.
    if (i % 7 == 0) parent = i;
  }
  for (std::uint32_t i = 1; i < 20'000; i += 997) {
    EXPECT_EQ(tree.node(i).name(), "n" + std::to_string(i) + std::string(i % 300, 'x'));
  }
  EXPECT_EQ(tree.node(15).parent, 14u);
}

TEST(ScanTree, KeepsNamesOfAnyLength) {
  const std::string long_root(200'000, 'r');
  ScanTree tree(long_root);
  // 65,535 is the largest 16-bit value, so the lengths fall just below it, on it and, with the
  // root's 200,000, far past it.
  const std::string at_limit(0xFFFF, 'a');
  const std::string below_limit(0xFFFE, 'b');
  const auto a = tree.create(at_limit, 0);
  const auto b = tree.create(below_limit, 0);
  const auto empty = tree.create("", a);
  EXPECT_EQ(tree.node(0).name(), long_root);
  EXPECT_EQ(tree.node(a).name(), at_limit);
  EXPECT_EQ(tree.node(b).name(), below_limit);
  EXPECT_EQ(tree.node(empty).name(), "");
  // An empty name still counts as a path step, so the path ends in a separator.
  EXPECT_EQ(tree.path_of_with(empty, '/'), long_root + "/" + at_limit + "/");
}

TEST(ScanTree, ChildrenMetaReflectsTheChildren) {
  ScanTree tree("C:");
  const auto listed = tree.create("listed", 0);
  tree.create("pending", 0);
  const auto refused = tree.create("refused", 0);
  auto& node = tree.node(listed);
  node.done = true;
  node.timed_out = true;
  node.sum_bytes = 10;
  node.sum_files = 2;
  node.sum_dirs = 3;
  tree.node(refused).done = true;
  tree.node(refused).denied = true;
  const auto rows = tree.children_meta(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].n, "listed");
  EXPECT_TRUE(rows[0].d);
  EXPECT_EQ(rows[0].s, 10u);
  EXPECT_EQ(rows[0].files, 2u);
  EXPECT_EQ(rows[0].dirs, 3u);
  EXPECT_EQ(rows[0].idx, listed);
  EXPECT_EQ(rows[0].timed_out, true);
  // A flag that isn't set on the node leaves its optional empty instead of holding false.
  EXPECT_FALSE(rows[0].denied.has_value());
  EXPECT_EQ(rows[1].done, false);
  EXPECT_EQ(rows[1].s, 0u);
  EXPECT_FALSE(rows[1].denied.has_value() || rows[1].timed_out.has_value());
  EXPECT_EQ(rows[2].denied, true);
  EXPECT_EQ(rows[2].done, true);
}

TEST(ScanTree, NotedFiguresReachEveryAncestorVisitingEachNodeOnce) {
  // A chain of 1,000 with a second child at every level, noted in a shuffled order.
  ScanTree tree("r");
  std::vector<std::uint32_t> nodes = {0};
  std::uint32_t deep = 0;
  for (int level = 0; level < 1000; ++level) {
    const std::uint32_t next = tree.create("d", deep);
    nodes.push_back(next);
    nodes.push_back(tree.create("e", deep));
    deep = next;
  }
  std::shuffle(nodes.begin(), nodes.end(), std::mt19937(7));
  // Every node notes one file, so the root's file sum must come out as the number of nodes, 2,001,
  // whatever the order.
  for (const std::uint32_t id : nodes) tree.note_own_figures(id, id + 1, 1, id % 3);
  EXPECT_EQ(tree.node(0).sum_files, 0u) << "figures were added before they were due";
  EXPECT_EQ(tree.add_noted_figures(), tree.size());
  EXPECT_EQ(tree.noted_count(), 0u);
  test_support::expect_sums_add_up(tree);
  EXPECT_EQ(tree.node(0).sum_files, tree.size());
  EXPECT_EQ(tree.node(deep).own_bytes, deep + 1u);
  // A folder merged later adds to what was added before; only its chain is visited.
  const std::uint32_t later = tree.create("later", deep);
  tree.note_own_figures(later, 0, 5, 0);
  // 1,002 is the new node, the 1,000 chain nodes above it and the root; the side children are left
  // alone.
  EXPECT_EQ(tree.add_noted_figures(), 1002u);
  EXPECT_EQ(tree.node(0).sum_files, tree.size() - 1 + 5u);
  test_support::expect_sums_add_up(tree);
}

TEST(ScanTree, SumsStopAtTheLargestValue) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  ScanTree tree("r");
  const auto a = tree.create("a", 0);
  const auto b = tree.create("b", 0);
  const auto deep = tree.create("deep", a);
  // With 10 bytes from deep, a would reach kMost + 5, which plain unsigned addition wraps to 4;
  // the sum must stick at kMost, and so must the root's.
  tree.note_own_figures(a, kMost - 5, 1, 1);
  tree.note_own_figures(deep, 10, 1, 0);
  tree.note_own_figures(b, kMost / 2, 1, 0);
  tree.add_noted_figures();
  EXPECT_EQ(tree.node(a).sum_bytes, kMost);
  EXPECT_EQ(tree.node(0).sum_bytes, kMost);
  EXPECT_EQ(tree.node(0).sum_files, 3u);
  // One more byte on a root already at the top must not wrap to 0.
  tree.note_own_figures(0, 1, 0, 0);
  tree.add_noted_figures();
  EXPECT_EQ(tree.node(0).sum_bytes, kMost);
}

}  // namespace
