/*
 * Checks the folder reader on cases particular to POSIX: links, unusual names, large folders, long
 * paths and mount points, partly by comparing it with the directory search. The last two tests
 * cover climbing back to a parent after a folder was moved, once through the folder walk and once
 * through the directory search. In both, the parent may only be used again if it is the folder
 * that was left.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "deep_chain.h"
#include "folder_listing.h"
#include "platform/listing/dir_search.h"
#include "platform/listing/folder_entries.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempTree;
using Listing = test_support::FolderListing;
constexpr auto list = test_support::list_folder;

constexpr std::uint32_t kReparseDir = platform::kAttrDirectory | platform::kAttrReparsePoint;

using Described = std::map<std::string, std::tuple<std::uint32_t, std::uint64_t, std::uint32_t>>;

// Tuples compare and print field by field, so two whole listings can be checked with one
// EXPECT_EQ.
Described described(const std::map<std::string, platform::EntryInfo>& entries) {
  Described result;
  for (const auto& [name, info] : entries) result[name] = {info.attributes, info.size, info.reparse_tag};
  return result;
}

// The same folder through the find-shaped search, dot entries left out and
// each folder reparse point tagged as a link.
std::map<std::string, platform::EntryInfo> searched(const std::string& dir) {
  std::map<std::string, platform::EntryInfo> entries;
  platform::FoundEntry found;
  auto start = platform::system_dir_search().first(dir, found);
  // A folder that cannot be opened gives an empty map, so callers have to check by other means
  // that it opens.
  if (!start.search) return entries;
  std::uint32_t error = 0;
  do {
    // Compared as whole names, so a file such as "..dots" is kept.
    if (found.name == "." || found.name == "..") continue;
    const bool reparse = (found.attributes & platform::kAttrReparsePoint) != 0;
    // The tag is derived from the attribute, so any folder marked as a reparse point is expected
    // to be a link.
    entries[found.name] = {found.attributes, found.size, reparse ? platform::kReparseTagSymlink : 0};
  } while (start.search->next(found, error));
  return entries;
}

TEST(PosixReadFolderEntries, DescribesLinksWithoutFollowingThem) {
  TempTree tree;
  tree.file("big", 1000);
  tree.dir("sub");
  fs::create_symlink(tree.path("sub"), tree.path("link-to-dir"));
  fs::create_symlink("big", tree.path("link-to-file"));
  fs::create_symlink("nowhere", tree.path("dangling"));
  const Listing listing = list(tree.path());
  ASSERT_TRUE(listing.opened);
  // Five and not seven, as this reader leaves out the dot entries. A link that leads nowhere is
  // still counted.
  ASSERT_EQ(listing.visits, 5u);
  const auto& link_to_dir = listing.entries.at("link-to-dir");
  EXPECT_EQ(link_to_dir.attributes, kReparseDir);
  EXPECT_EQ(link_to_dir.size, 0u);
  EXPECT_EQ(link_to_dir.reparse_tag, platform::kReparseTagSymlink);
  // A file link counts with the link's own size: the length of its target text.
  EXPECT_EQ(listing.entries.at("link-to-file").attributes, 0u);
  EXPECT_EQ(listing.entries.at("link-to-file").size, 3u);
  EXPECT_EQ(listing.entries.at("link-to-file").reparse_tag, 0u);
  EXPECT_EQ(listing.entries.at("dangling").size, 7u);
}

TEST(PosixReadFolderEntries, KeepsTheExactBytesOfNames) {
  TempTree tree;
  // Three names begin with a dot and must not be taken for dot entries, and 255 bytes is the usual
  // limit for one name on Linux. Each file is as long as its name, 8 bytes for the first, so a
  // size given to the wrong entry shows.
  const std::string names[] = {"bad\xFFname", ".hidden", "..dots", ".x", std::string(255, 'n')};
  for (const std::string& name : names) tree.file(name, name.size());
  const Listing listing = list(tree.path());
  ASSERT_EQ(listing.visits, std::size(names));
  for (const std::string& name : names) {
    ASSERT_TRUE(listing.entries.count(name)) << name;
    EXPECT_EQ(listing.entries.at(name).size, name.size()) << name;
  }
}

TEST(PosixReadFolderEntries, ListsFoldersLargerThanOneSystemCallBuffer) {
  TempTree tree;
  constexpr std::size_t kFiles = 3000;  // about 400 KiB of records
  const std::string stem(100, 'f');
  for (std::size_t index = 0; index < kFiles; ++index) tree.file(stem + std::to_string(index), index);
  const Listing listing = list(tree.path());
  // Together the two counts show that no entry is lost or repeated where one buffer ends and the
  // next begins.
  ASSERT_EQ(listing.visits, kFiles);
  ASSERT_EQ(listing.entries.size(), kFiles);
  EXPECT_EQ(listing.entries.at(stem + "2999").size, 2999u);
}

TEST(PosixReadFolderEntries, AgreesWithTheDirectorySearch) {
  TempTree tree;
  tree.file("file", 42);
  tree.dir("sub");
  fs::create_symlink(tree.path("sub"), tree.path("link"));
  // "/" holds the mount points of the system's own file systems.
  for (const std::string& dir : {tree.path(), tree.path() + "/", std::string("/"), std::string("/dev")}) {
    const Listing listing = list(dir);
    ASSERT_TRUE(listing.opened) << dir;
    EXPECT_EQ(described(listing.entries), described(searched(dir))) << dir;
  }
}

TEST(PosixReadFolderEntries, OpensFoldersBeyondThePathLimit) {
  TempTree tree;
  const test_support::DeepChain chain(tree.root(), PATH_MAX + 500);
  const Listing listing = list(chain.path());
  ASSERT_TRUE(listing.opened);
  EXPECT_EQ(listing.entries.at("leaf-file").size, 1u);
  // The parent of this path exists and is too long as well, so the refusal must come from the
  // missing name.
  EXPECT_FALSE(list(chain.path() + "/missing").opened);
}

// Walks down a chain deeper than the walk keeps open below "top", moves the
// chain out from under "top", and walks back up: the way up by ".." now
// leads elsewhere, so the walk must not take it.
TEST(PosixFolderWalk, ClimbsBackOnlyIntoTheFolderItLeft) {
  constexpr int kLevels = 100;
  TempTree tree;
  tree.file("top/sibling/marker", 7);
  fs::path chain = tree.root() / "top";
  // The /= extends chain in place, so each turn creates a folder inside the last one.
  for (int level = 0; level < kLevels; ++level) fs::create_directory(chain /= "c");
  std::vector<std::string> names;
  // All calls of enter append to the same list, so it has to be cleared before the names of one
  // folder are checked.
  const auto record = [&names](std::string_view name, const platform::EntryInfo&) { names.emplace_back(name); };
  const auto walk = platform::system_folder_walk();
  // enter_root sets where the walk starts. From then on each enter goes one level down from the
  // current folder, and each leave goes back up one.
  ASSERT_EQ(walk->enter_root(tree.path(), record), platform::FolderRead::complete);
  ASSERT_EQ(walk->enter("top", {}, record), platform::FolderRead::complete);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(walk->enter("c", {}, record), platform::FolderRead::complete);
  }
  // The deepest folder stays valid, but ".." from the top of the moved chain now leads to the
  // tree's root and not to "top".
  fs::rename(tree.root() / "top" / "c", tree.root() / "elsewhere");
  // One leave for each "c" entered, so the walk should stand in "top" again.
  for (int level = 0; level < kLevels; ++level) walk->leave();
  names.clear();
  // Only "top" has a sibling folder. A walk that had followed ".." would stand in the tree's root,
  // where this name does not exist.
  EXPECT_EQ(walk->enter("sibling", {}, record), platform::FolderRead::complete);
  EXPECT_EQ(names, std::vector<std::string>{"marker"});
}

// The same one level up, through the directory search: climbing back from a
// folder leads to its parent only while it still lies there.
TEST(PosixDirSearch, OpensTheParentAgainOnlyWhereTheFolderStillLies) {
  TempTree tree;
  tree.file("top/sibling/marker", 7);
  tree.dir("top/moved");
  platform::DirSearchApi& api = platform::system_dir_search();
  platform::FoundEntry entry;
  const auto top = api.first(tree.path("top"), entry);
  // The key is read through * further down, so it must be present, not only the search.
  ASSERT_TRUE(top.search && top.search->key());
  const auto moved = api.first_below(*top.search, "moved", entry);
  ASSERT_TRUE(moved.search);
  // parent_of gets the child's open search and the key of the folder expected above it.
  const auto again = api.parent_of(*moved.search, *top.search->key());
  ASSERT_TRUE(again.search) << again.error;
  EXPECT_EQ(again.search->key(), top.search->key());
  // The search it returns must serve as a base for further folders, not merely carry the right
  // key.
  EXPECT_TRUE(api.first_below(*again.search, "sibling", entry).search);
  // The open search follows the folder to its new place, where the parent is the tree's root and
  // its key is not that of "top".
  fs::rename(tree.path("top/moved"), tree.path("moved"));
  const auto elsewhere = api.parent_of(*moved.search, *top.search->key());
  EXPECT_FALSE(elsewhere.search);
  // The refusal must carry an error code, so that a caller can tell it from success.
  EXPECT_NE(elsewhere.error, 0u);
}

}  // namespace
