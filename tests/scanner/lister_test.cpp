/*
 * Drives scanner::enum_dir with a scripted search and a fake clock, so that entry order, flags,
 * error codes, the time limit and cancelling can be checked without a disk. The fixture's list()
 * files a script under the pattern of one folder and lists that folder at once. Hooks on the fake
 * search move the clock in the middle of a listing. The tests then read the entries kept and the
 * denied, timed_out and cancelled flags. The last test lists a temporary tree through the real
 * system instead.
 */
#include <gtest/gtest.h>

#include "platform/files/paths.h"
#include "platform/listing/dir_search.h"
#include "scanner/lister.h"
#include "support/fake_dir_search.h"
#include "support/temp_tree.h"

namespace {

using namespace std::chrono_literals;
using scanner::DirListing;
using test_support::dir_entry;
using test_support::FakeClock;
using test_support::FakeDirSearch;
using test_support::file_entry;
using test_support::listed;
using test_support::refused;
using test_support::reparse_entry;
using test_support::ScriptedListing;
using test_support::with_dots;

const std::string kDir = "dir";
// Scripts are filed under the search pattern, not the folder name, so list() has to use this key
// for a listing of kDir to find them.
const std::string kPattern = platform::search_pattern(kDir);

class ListerTest : public ::testing::Test {
 protected:
  DirListing list(const ScriptedListing& listing) {
    // Replaces the script of an earlier call, so a test can list several times. A hook in on_next
    // and the time on the clock carry over between calls.
    fake->listings[kPattern] = listing;
    return scanner::enum_dir(kDir, cancel, test_support::fake_system(fake, clock));
  }

  // Entry i is named f followed by i and has size i: files(3) gives f0, f1 and f2 with 0, 1 and 2
  // bytes.
  static std::vector<platform::FoundEntry> files(std::size_t count) {
    std::vector<platform::FoundEntry> entries;
    for (std::size_t i = 0; i < count; ++i) entries.push_back(file_entry("f" + std::to_string(i), i));
    return entries;
  }

  std::shared_ptr<FakeDirSearch> fake = std::make_shared<FakeDirSearch>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::atomic<bool> cancel{false};
};

TEST_F(ListerTest, ListsEntriesInOrderWithoutDotsAndClosesTheSearch) {
  // Seven entries are handed out and five kept, since the two dots are dropped. The size (3 << 32)
  // | 7 is 12884901895, too large for 32 bits, so losing either half of it would show.
  const DirListing listing = list(listed(with_dots({file_entry("a", 5), dir_entry("sub"), reparse_entry("j"),
                                                    platform::FoundEntry{"weird", platform::kAttrReparsePoint, 9},
                                                    platform::FoundEntry{"big", 0, (3ULL << 32) | 7}})));
  ASSERT_EQ(listing.entries.size(), 5u);
  EXPECT_EQ(listing.entries[0].name, "a");
  EXPECT_EQ(listing.entries[0].size, 5u);
  EXPECT_TRUE(listing.entries[1].is_dir && !listing.entries[1].is_reparse);
  EXPECT_TRUE(listing.entries[2].is_dir && listing.entries[2].is_reparse);
  EXPECT_EQ(listing.entries[2].size, 0u);
  // The reparse bit on a file does not make it a reparse folder.
  EXPECT_FALSE(listing.entries[3].is_dir || listing.entries[3].is_reparse);
  EXPECT_EQ(listing.entries[4].size, (3ULL << 32) | 7);
  EXPECT_FALSE(listing.denied || listing.timed_out || listing.cancelled);
  // A search left open would keep this count at 1.
  EXPECT_EQ(fake->open_searches(), 0);
}

TEST_F(ListerTest, AFolderThatCannotBeListedForAnyReasonIsDenied) {
  // Only a folder without any entry, an empty drive root, fails to start without a fault.
  const std::pair<std::uint32_t, bool> cases[] = {
      {2, false}, {3, true},  {4, true},  {5, true},   {8, true},   {21, true},
      {31, true}, {32, true}, {33, true}, {206, true}, {267, true}, {1117, true},
  };
  for (const auto& [code, denied] : cases) {
    const DirListing listing = list(refused(code));
    EXPECT_TRUE(listing.entries.empty());
    // Twelve codes share this line, so the code is printed to tell which one failed.
    EXPECT_EQ(listing.denied, denied) << code;
    EXPECT_FALSE(listing.timed_out || listing.cancelled);
  }
}

TEST_F(ListerTest, AnEmptyFolderOrEmptyDriveRootHasNoFlag) {
  const DirListing folder = list(listed(with_dots({})));
  EXPECT_TRUE(folder.entries.empty());
  EXPECT_FALSE(folder.denied || folder.timed_out || folder.cancelled);
  const DirListing drive_root = list(listed({}));  // no "." and "..": the search fails with code 2
  EXPECT_FALSE(drive_root.denied);
}

TEST_F(ListerTest, AFailureMidwayKeepsWhatWasReadAndIsDenied) {
  // Code 18 is the normal end of a search on Windows (no more files) and 0 is no error, so neither
  // sets denied. In all four cases the two files already read stay, so a denied listing need not
  // be empty.
  const std::pair<std::uint32_t, bool> cases[] = {{18, false}, {0, false}, {5, true}, {59, true}};
  for (const auto& [end_error, denied] : cases) {
    const DirListing listing = list(listed(with_dots({file_entry("a", 1), file_entry("b", 2)}), end_error));
    EXPECT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.denied, denied) << end_error;
  }
}

TEST_F(ListerTest, ChecksTheClockOnlyAtMultiplesOf512) {
  // Time runs out right after the check at 512: the listing runs to its end.
  fake->on_next = [&](std::size_t handed_out) {
    // The hook's count includes the two dots: the 512th file is number 514. At 516 the check at
    // 512 has passed, and the next one, at 1024, lies beyond the 1000 files.
    if (handed_out == 516) clock->advance(16s);
  };
  const DirListing whole = list(listed(with_dots(files(1000))));
  EXPECT_EQ(whole.entries.size(), 1000u);
  EXPECT_FALSE(whole.timed_out);

  // Time runs out before the check at 512: the listing stops there.
  clock->now.store({});
  fake->on_next = [&](std::size_t handed_out) {
    // One nanosecond over the limit is enough, but nobody looks at the clock until 512 entries are
    // kept, so 512 files come back and not about 300.
    if (handed_out == 300) clock->advance(15s + 1ns);
  };
  const DirListing cut = list(listed(with_dots(files(1000))));
  EXPECT_EQ(cut.entries.size(), 512u);
  EXPECT_TRUE(cut.timed_out);
  EXPECT_FALSE(cut.denied || cut.cancelled);
}

TEST_F(ListerTest, ExactlyFifteenSecondsIsNotYetOver) {
  fake->on_next = [&](std::size_t handed_out) {
    // The limit is passed only when more than 15 s have gone by. The check at 512 sees exactly 15
    // s and lets all 600 files through.
    if (handed_out == 10) clock->advance(15s);
  };
  const DirListing listing = list(listed(with_dots(files(600))));
  EXPECT_EQ(listing.entries.size(), 600u);
  EXPECT_FALSE(listing.timed_out);
}

TEST_F(ListerTest, CancelStopsAtTheFirstCheck) {
  // Zero is a multiple of 512 too, so the first entry decides when the first check comes: a dot
  // leaves the count of kept entries at 0, a file makes it 1.
  cancel = true;
  // "." then ".." : no entry kept yet, so the check right after the first next() stops it.
  const DirListing dotted = list(listed(with_dots(files(10))));
  EXPECT_TRUE(dotted.cancelled);
  EXPECT_TRUE(dotted.entries.empty());
  EXPECT_EQ(fake->open_searches(), 0);
  // Without dots the first entry is kept; the next check is at 512.
  const DirListing plain = list(listed(files(700)));
  EXPECT_TRUE(plain.cancelled);
  EXPECT_EQ(plain.entries.size(), 512u);
  EXPECT_FALSE(plain.timed_out);
}

TEST(ListerOnDisk, ListsARealFolder) {
  test_support::TempTree tree;
  tree.file("one", 1);
  tree.file("two", 2048);
  tree.dir("sub");
  tree.dir("empty");
  std::atomic<bool> cancel{false};
  DirListing listing = scanner::enum_dir(tree.path(), cancel);
  EXPECT_FALSE(listing.denied || listing.timed_out || listing.cancelled);
  ASSERT_EQ(listing.entries.size(), 4u);
  std::uint64_t bytes = 0;
  int dirs = 0;
  for (const auto& entry : listing.entries) {
    bytes += entry.size;
    dirs += entry.is_dir;
  }
  // 1 + 2048: the two folders must add nothing, so their entries have size 0.
  EXPECT_EQ(bytes, 2049u);
  EXPECT_EQ(dirs, 2);
  const DirListing empty = scanner::enum_dir(tree.path("empty"), cancel);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_FALSE(empty.denied || empty.timed_out || empty.cancelled);
  // A missing folder is told apart from an empty one by this flag alone, as the empty folder above
  // has no flag set.
  EXPECT_TRUE(scanner::enum_dir(tree.path("missing"), cancel).denied);
}

}  // namespace
