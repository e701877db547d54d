/*
 * Checks which entries of a folder are shown as files and how they are cut to a page. file_entries
 * drops the plain folders; page_files keeps listing order up to the cap, and above it puts the
 * largest first and adds a __more__ row for the rest.
 */
#include <gtest/gtest.h>

#include "scanner/lister.h"

namespace {

using scanner::ChildBrief;

// Makes plain files: the folder and reparse flags are both false.
std::vector<ChildBrief> briefs(std::initializer_list<std::pair<const char*, std::uint64_t>> entries) {
  std::vector<ChildBrief> result;
  for (const auto& [name, size] : entries) result.push_back({name, size, false, false});
  return result;
}

std::vector<std::string> names(const std::vector<ChildBrief>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.name);
  return result;
}

TEST(FileEntries, KeepsFilesAndReparseFoldersInOrder) {
  // j is flagged as a folder too; its reparse flag is what keeps it among the files.
  std::vector<ChildBrief> entries = {{"f", 1, false, false}, {"d", 0, true, false}, {"j", 0, true, true}};
  EXPECT_EQ(names(scanner::file_entries(entries)), (std::vector<std::string>{"f", "j"}));
}

TEST(PageFiles, WithinTheCapKeepsListingOrder) {
  const auto page = scanner::page_files(briefs({{"a", 1}, {"b", 3}, {"c", 2}}), 3);
  EXPECT_EQ(names(page.items), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(page.files_total, 3u);
  EXPECT_EQ(page.rest_count, 0u);
  EXPECT_EQ(page.rest_bytes, 0u);
}

TEST(PageFiles, OverTheCapKeepsTheLargestStablyAndAggregatesTheRest) {
  // Sorted by size with ties in listing order: b 3, d 3, c 2, e 2, a 1. The cap of 3 keeps b, d
  // and c; e and a are the rest, 2 files with 2 + 1 = 3 bytes.
  const auto page = scanner::page_files(briefs({{"a", 1}, {"b", 3}, {"c", 2}, {"d", 3}, {"e", 2}}), 3);
  EXPECT_EQ(names(page.items), (std::vector<std::string>{"b", "d", "c", "__more__"}));
  EXPECT_EQ(page.files_total, 5u);
  EXPECT_EQ(page.rest_count, 2u);
  EXPECT_EQ(page.rest_bytes, 3u);
  EXPECT_EQ(page.items.back().size, 3u);
  EXPECT_FALSE(page.items.back().is_dir || page.items.back().is_reparse);
}

TEST(PageFiles, OneOverTheCapLeavesOutTheSmallest) {
  const auto page = scanner::page_files(briefs({{"a", 5}, {"b", 1}, {"c", 9}}), 2);
  // The __more__ row comes on top of the cap, so a cap of 2 gives 3 items.
  EXPECT_EQ(names(page.items), (std::vector<std::string>{"c", "a", "__more__"}));
  EXPECT_EQ(page.rest_count, 1u);
  EXPECT_EQ(page.rest_bytes, 1u);
}

}  // namespace
