/*
 * Runs the system's directory search on real temporary folders and checks the attributes, sizes
 * and error codes it reports. Most tests go through list, which drains one search into a map. The
 * last one keeps a search open and opens further folders relative to it, which must work beyond
 * the path limit and must not pass through links.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <set>

#include "deep_chain.h"
#include "platform/listing/dir_search.h"
#include "support/shimmed_runs.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempTree;

// first_error tells how opening went, and end_error is what the last call of next left behind.
struct Listed {
  std::map<std::string, platform::FoundEntry> entries;
  std::uint32_t first_error = 0;
  std::uint32_t end_error = 0;
};

Listed list(const std::string& dir) {
  Listed listed;
  platform::FoundEntry entry;
  auto start = platform::system_dir_search().first(dir, entry);
  listed.first_error = start.error;
  if (!start.search) return listed;
  // first has already filled entry, so it is stored before next is called. A loop that began with
  // next would lose the first entry.
  do {
    listed.entries[entry.name] = entry;
  } while (start.search->next(entry, listed.end_error));
  return listed;
}

constexpr std::uint32_t kDir = platform::kAttrDirectory;
constexpr std::uint32_t kReparseDir = platform::kAttrDirectory | platform::kAttrReparsePoint;

TEST(PosixDirSearch, DescribesFilesFoldersAndLinks) {
  TempTree tree;
  tree.file("big", 5'000'000'000ULL);
  tree.dir("sub");
  fs::create_symlink(tree.path("sub"), tree.path("link-to-dir"));
  fs::create_symlink("big", tree.path("link-to-file"));
  fs::create_symlink("nowhere", tree.path("dangling"));
  const Listed listed = list(tree.path());
  EXPECT_EQ(listed.first_error, 0u);
  // A listing that ran to its end still leaves a code, 18, so end_error is not zero on success.
  EXPECT_EQ(listed.end_error, 18u);
  // The five created here plus "." and "..", which this search does report.
  ASSERT_EQ(listed.entries.size(), 7u);
  EXPECT_EQ(listed.entries.at(".").attributes, kDir);
  EXPECT_EQ(listed.entries.at("big").attributes, 0u);
  EXPECT_EQ(listed.entries.at("big").size, 5'000'000'000ULL);
  EXPECT_EQ(listed.entries.at("sub").attributes, kDir);
  EXPECT_EQ(listed.entries.at("link-to-dir").attributes, kReparseDir);
  EXPECT_EQ(listed.entries.at("link-to-dir").size, 0u);
  // A file link counts with the link's own size: the length of its target text.
  EXPECT_EQ(listed.entries.at("link-to-file").attributes, 0u);
  EXPECT_EQ(listed.entries.at("link-to-file").size, 3u);
  EXPECT_EQ(listed.entries.at("dangling").attributes, 0u);
  EXPECT_EQ(listed.entries.at("dangling").size, 7u);
}

TEST(PosixDirSearch, KeepsTheExactBytesOfNamesThatAreNotUtf8) {
  TempTree tree;
  // The byte FF never occurs in UTF-8, so any conversion of the name on the way would change the
  // key.
  const std::string name = "bad\xFFname";
  tree.file(name, 10);
  const Listed listed = list(tree.path());
  ASSERT_TRUE(listed.entries.count(name));
  EXPECT_EQ(listed.entries.at(name).size, 10u);
}

TEST(PosixDirSearch, MapsOpenFailuresToWindowsCodes) {
  TempTree tree;
  tree.file("plain", 1);
  EXPECT_EQ(list(tree.path("missing")).first_error, 3u);
  EXPECT_EQ(list(tree.path("plain")).first_error, 267u);
}

TEST(OpenDirectory, OpensFoldersBeyondThePathLimit) {
  TempTree tree;
  // Declared after the tree and so destroyed before it, while the folders it has to walk still
  // exist.
  const test_support::DeepChain chain(tree.root(), PATH_MAX + 500);
  const std::string deep = chain.path();
  ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
  const Listed listed = list(deep);
  EXPECT_EQ(listed.first_error, 0u);
  EXPECT_TRUE(listed.entries.count("leaf-file"));
  // The missing folder must give the same code as under a short path, not one for a path that is
  // too long.
  EXPECT_EQ(list(deep + "/missing").first_error, 3u);
}

TEST(PosixDirSearch, OpensBelowAnOpenSearchWithoutFollowingLinks) {
  TempTree tree;
  tree.file("sub/inner/file", 1);
  tree.file("plain", 1);
  fs::create_directory_symlink(tree.path("sub"), tree.path("link"));
  const test_support::DeepChain chain(tree.root() / "sub", PATH_MAX + 500);
  // Cuts off the tree's path and the slash after it, which leaves "sub/" and the chain, relative
  // to the base search.
  const std::string deep = chain.path().substr(tree.path().size() + 1);
  platform::DirSearchApi& api = platform::system_dir_search();
  platform::FoundEntry entry;
  // This search must stay open through the loop, as each case is resolved from it.
  auto base = api.first(tree.path(), entry);
  ASSERT_TRUE(base.search);
  ASSERT_TRUE(api.searches_below());
  // A link met is refused as a link (openat2) or as no folder (one name at a time).
  const std::set<std::uint32_t> link_refused = {1921, 267};
  const struct {
    std::string relative;
    std::set<std::uint32_t> errors;
  } cases[] = {
      {"sub", {0}},
      {"sub/inner", {0}},
      {deep, {0}},
      {"link", link_refused},        // a link in a folder's place is never followed
      {"link/inner", link_refused},  // nor one on the way to it
      {"plain", {267}},
      {"missing", {3}},
  };
  for (const auto& [relative, errors] : cases) {
    const auto below = api.first_below(*base.search, relative, entry);
    EXPECT_TRUE(errors.count(below.error)) << relative << ": " << below.error;
    // A search is returned exactly when the error is 0, so callers may test either.
    EXPECT_EQ(below.search != nullptr, below.error == 0) << relative;
  }
  test_support::expect_openat2_refused_when_told();
}

}  // namespace
