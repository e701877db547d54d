/*
 * Checks the entries read_folder_entries reports for a small temporary tree, and that an empty
 * folder can be told from one that cannot be read.
 */
#include "platform/listing/folder_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "folder_listing.h"
#include "platform/listing/dir_search.h"
#include "support/temp_tree.h"

namespace {

using test_support::TempTree;
using Listing = test_support::FolderListing;
constexpr auto list = test_support::list_folder;

TEST(ReadFolderEntries, ListsFilesAndFoldersWithoutTheDotEntries) {
  TempTree tree;
  tree.file("small", 10);
  // More than the 4294967295 that 32 bits hold, so a truncated size would show.
  tree.file("big", 5'000'000'000ULL);
  tree.dir("sub");
  tree.file("sub/inner", 1);
  const Listing listing = list(tree.path());
  ASSERT_TRUE(listing.opened);
  // sub/inner is not among the three: only one level is read.
  ASSERT_EQ(listing.visits, 3u);
  EXPECT_EQ(listing.entries.at("small").size, 10u);
  EXPECT_EQ(listing.entries.at("small").attributes & platform::kAttrDirectory, 0u);
  EXPECT_EQ(listing.entries.at("big").size, 5'000'000'000ULL);
  EXPECT_NE(listing.entries.at("sub").attributes & platform::kAttrDirectory, 0u);
  EXPECT_EQ(listing.entries.at("sub").reparse_tag, 0u);
}

TEST(ReadFolderEntries, EmptyFoldersOpenAndOthersFail) {
  TempTree tree;
  tree.dir("empty");
  tree.file("plain", 1);
  const Listing empty = list(tree.path("empty"));
  // Zero visits alone would not prove success, as a refused folder gives none either.
  EXPECT_TRUE(empty.opened);
  EXPECT_EQ(empty.visits, 0u);
  EXPECT_FALSE(list(tree.path("missing")).opened);
  EXPECT_FALSE(list(tree.path("plain")).opened);
}

}  // namespace
