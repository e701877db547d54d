/*
 * Checks the bounded list against a simple model: a stable sort by falling size, cut at the
 * capacity. Names hold the order of arrival, so comparing them shows both which nodes were kept
 * and that equal sizes stay in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "green_list.h"

namespace {

using zov_cli::GreenList;
using zov_cli::Node;

Node sized(std::uint64_t bytes, std::size_t order) { return Node{std::to_string(order), "", bytes, 0, 0, {}, {}}; }

TEST(GreenList, EqualsAStableSortCutAtCapacity) {
  std::mt19937 random(7);
  for (const std::size_t capacity : {0u, 1u, 5u, 1000u}) {
    std::vector<Node> offered;
    GreenList list(capacity);
    for (std::size_t i = 0; i < 2500; ++i) {
      // 2500 nodes share 40 sizes, about 62 each, so capacities 1, 5 and 1000 are likely to cut
      // inside a run of equals.
      offered.push_back(sized(random() % 40, i));  // many equal sizes
      list.add(offered.back());
    }
    std::stable_sort(offered.begin(), offered.end(), [](const Node& a, const Node& b) { return a.bytes > b.bytes; });
    offered.resize(std::min(offered.size(), capacity));
    const auto kept = list.take_sorted();
    ASSERT_EQ(kept.size(), offered.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].name, offered[i].name) << capacity << " at " << i;
  }
}

TEST(GreenList, TheThousandAndFirstEqualEntryIsDropped) {
  GreenList list;
  for (std::size_t i = 0; i < 1001; ++i) list.add(sized(9, i));
  const auto kept = list.take_sorted();
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.front().name, "0");
  EXPECT_EQ(kept.back().name, "999");
}

}  // namespace
