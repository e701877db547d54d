/*
 * Checks how one folder of a scanned tree is listed as a page: subfolder rows come from the tree,
 * while file rows come from a new listing of the folder. The fixture holds a tree at epoch 1 and a
 * fake search that answers with scripted entries, keyed by search pattern, so no real folder is
 * read. The cases cover refusals, the cap on file rows with its "__more__" row, links, and a
 * folder that can no longer be listed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/scan_commands.h"
#include "commands/states.h"
#include "platform/files/paths.h"
#include "scanner/records.h"
#include "support/fake_dir_search.h"

namespace {

using test_support::dir_entry;
using test_support::file_entry;
using test_support::listed;
using test_support::reparse_entry;
using test_support::with_dots;

const std::string kRoot = "root";

// A latest tree of epoch 1 rooted at "root" with the subfolder "sub", and a
// scripted listing of the root folder.
class ListChildrenTest : public ::testing::Test {
 protected:
  ListChildrenTest() {
    auto tree = scanner::make_shared_tree(kRoot);
    // The root has index 0, so "sub" gets index 1, which later cases use to ask for it.
    tree->tree.create("sub", 0);
    tree_state.latest = commands::LatestTree{1, tree};
  }

  // Scripts only the root's pattern. It replaces any earlier script, so a case may call it again
  // between two listings.
  void list_root_as(std::vector<platform::FoundEntry> entries) {
    fake->listings[platform::search_pattern(kRoot)] = listed(with_dots(std::move(entries)));
  }

  // The epoch is fixed to that of the fixture's tree. Without arguments this lists the root with
  // the default cap.
  shell::Result<scanner::ChildrenPage> list(std::optional<std::uint32_t> cap = std::nullopt, std::uint32_t idx = 0) {
    return commands::list_children(1, idx, cap, tree_state, test_support::fake_system(fake));
  }

  static std::vector<platform::FoundEntry> files(std::size_t count, std::uint64_t size) {
    std::vector<platform::FoundEntry> entries;
    for (std::size_t i = 0; i < count; ++i) entries.push_back(file_entry("f" + std::to_string(i), size));
    return entries;
  }

  // The file rows of a page (those after the subfolder rows).
  static std::vector<scanner::ChildMeta> file_rows(const scanner::ChildrenPage& page) {
    std::vector<scanner::ChildMeta> rows;
    for (const auto& row : page.items) {
      // Only subfolder rows carry an index. Links and the "__more__" row have none, so they count
      // as file rows here.
      if (!row.idx) rows.push_back(row);
    }
    return rows;
  }

  commands::TreeState tree_state;
  std::shared_ptr<test_support::FakeDirSearch> fake = std::make_shared<test_support::FakeDirSearch>();
};

// Each request is also wrong in what is checked later, so the message shows the order: tree,
// epoch, index. In the last one, the root and four folders make 5 nodes with indexes 0 to 4, so 5
// is the first index out of range.
TEST(ListChildrenRefusals, AnswerWithTheirMessagesInCheckOrder) {
  commands::TreeState empty;
  auto none = commands::list_children(7, 99, std::nullopt, empty);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "尚无扫描树（未开始扫描）");

  commands::TreeState latest;
  auto tree = scanner::make_shared_tree(kRoot);
  for (int i = 0; i < 4; ++i) tree->tree.create("d" + std::to_string(i), 0);
  latest.latest = commands::LatestTree{4, tree};
  auto stale = commands::list_children(3, 99, std::nullopt, latest);
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error(), "代次不匹配: 请求 3 当前 4");
  auto beyond = commands::list_children(4, 5, std::nullopt, latest);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error(), "idx 越界: 5 (共 5 节点)");
}

TEST_F(ListChildrenTest, CapIsClampedAndDefaultsTo5000) {
  // One file more than the highest cap, so every case leaves something out. Files of 1 byte make
  // the left-out size equal the left-out count: cap 0 is raised to 100, and the last row reports
  // 49901 for both.
  list_root_as(files(50001, 1));
  const struct {
    std::optional<std::uint32_t> cap;
    std::size_t rows;
  } cases[] = {{std::nullopt, 5000}, {0, 100}, {99, 100}, {150, 150}, {50000, 50000}, {1000000, 50000}};
  for (const auto& c : cases) {
    const auto page = list(c.cap);
    ASSERT_TRUE(page) << page.error();
    const auto rows = file_rows(*page);
    ASSERT_EQ(rows.size(), c.rows + 1) << "cap " << c.cap.value_or(0);
    EXPECT_EQ(rows.back().n, "__more__");
    EXPECT_EQ(rows.back().files, 50001 - c.rows);
    EXPECT_EQ(rows.back().s, 50001 - c.rows);
    EXPECT_EQ(page->files_total, 50001u);
  }
}

TEST_F(ListChildrenTest, ExactlyCapFilesKeepListingOrderWithoutMoreRow) {
  auto entries = files(100, 5);
  // The smallest file is listed first. It stays first, which shows that nothing is sorted while
  // the files fit the cap.
  entries[0].size = 1;
  list_root_as(entries);
  const auto rows = file_rows(*list(100));
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().n, "f0");
  EXPECT_EQ(rows.back().n, "f99");
  EXPECT_FALSE(rows.front().files.has_value());
}

TEST_F(ListChildrenTest, CapPlusOneFilesKeepTheLargestInListingOrderAndSumTheRest) {
  auto entries = files(101, 5);
  // The first file listed is the only small one, so it is the one dropped. The 5-byte files f1 to
  // f100 tie and keep their listing order.
  entries[0].size = 1;
  list_root_as(entries);
  const auto rows = file_rows(*list(100));
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows.front().n, "f1");
  EXPECT_EQ(rows[99].n, "f100");
  EXPECT_EQ(rows.back().n, "__more__");
  EXPECT_EQ(rows.back().files, 1u);
  EXPECT_EQ(rows.back().s, 1u);
  EXPECT_FALSE(rows.back().d);
}

// A row with this name carries a count even when it is a real file: 0 if nothing was left out,
// where ordinary files have no count.
TEST_F(ListChildrenTest, RealFileNamedMoreCountsTheEntriesLeftOut) {
  list_root_as({file_entry("a", 1), file_entry("__more__", 9)});
  auto rows = file_rows(*list());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].n, "__more__");
  EXPECT_EQ(rows[1].files, 0u);
  EXPECT_EQ(rows[1].s, 9u);

  auto entries = files(100, 5);
  // With 101 files and a cap of 100, one 5-byte file is dropped. The real file is listed last but
  // comes first, being the largest.
  entries.push_back(file_entry("__more__", 1000));
  list_root_as(entries);
  rows = file_rows(*list(100));
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows.front().n, "__more__");
  EXPECT_EQ(rows.front().files, 1u) << "the real file carries the number left out";
  EXPECT_EQ(rows.back().files, 1u);
}

TEST_F(ListChildrenTest, SubfoldersComeFromTheTreeAndLinksAreFileRows) {
  list_root_as({dir_entry("sub"), reparse_entry("link"), file_entry("f", 3)});
  const auto page = list();
  ASSERT_TRUE(page);
  const auto json = scanner::to_json(*page);
  ASSERT_EQ(json["items"].size(), 3u);
  EXPECT_EQ(json["items"][0]["n"], "sub");
  EXPECT_EQ(json["items"][0]["idx"], 1);
  // A link is marked as a directory but has no index, so it cannot be opened through the tree. It
  // counts in files_total, which gives 2 together with "f".
  EXPECT_EQ(json["items"][1].dump(), R"({"n":"link","d":true,"s":0})");
  EXPECT_EQ(json["items"][2].dump(), R"({"n":"f","d":false,"s":3})");
  EXPECT_EQ(json["files_total"], 2);
}

TEST_F(ListChildrenTest, FolderGoneSinceTheScanKeepsTreeRowsAndRecordedFlags) {
  // The flags are set on the tree itself, so the page can only have them from there. A failed
  // listing is no error; it just adds no file rows.
  auto& root = tree_state.latest->tree->tree.node(0);
  root.denied = true;
  root.done = true;
  const auto page = list();  // nothing scripted: the listing fails
  ASSERT_TRUE(page) << page.error();
  ASSERT_EQ(page->items.size(), 1u);
  EXPECT_EQ(page->items[0].n, "sub");
  EXPECT_EQ(page->files_total, 0u);
  EXPECT_TRUE(page->denied);
  EXPECT_TRUE(page->done);
  EXPECT_FALSE(page->timed_out);
  EXPECT_EQ(page->path, kRoot);
}

TEST_F(ListChildrenTest, SubfolderPathJoinsTheRootPath) {
  // Scripted under the joined path only, so "x" appears just when the command builds exactly that
  // path from the root and the folder name.
  fake->listings[platform::search_pattern(platform::join_path(kRoot, "sub"))] = listed({file_entry("x", 2)});
  const auto page = list(std::nullopt, 1);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->path, platform::join_path(kRoot, "sub"));
  EXPECT_EQ(page->idx, 1u);
  EXPECT_EQ(page->epoch, 1u);
  ASSERT_EQ(page->items.size(), 1u);
  EXPECT_EQ(page->items[0].n, "x");
}

}  // namespace
