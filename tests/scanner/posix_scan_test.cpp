/*
 * Scans real folders and checks the totals of the done event against the tree that the scan
 * filled. The cases cover symbolic links, names that are not UTF-8, paths beyond PATH_MAX, mount
 * points below / and a folder without permission. The tree is shared with the scan, so the tests
 * wait for the done event and then hold its mutex while they read nodes. The permission case runs
 * a separate program as nobody, because root could read the locked folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/drives/posix/mount_table.h"
#include "platform/text/text.h"
#include "scanner/records.h"
#include "support/outside_count.h"
#include "support/scan_run.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using test_support::done_of;
using test_support::TempTree;

TEST(ScanOnDisk, TotalsMatchTheTreeAndLinksAreNeverFollowed) {
  TempTree tree;
  tree.file("a/one", 100);
  tree.file("a/b/two", 2'000'000'000ULL);
  tree.file("a/b/c/three", 3);
  tree.dir("empty");
  fs::create_directory_symlink(tree.path("a"), tree.path("a/b/loop"));  // a loop back to an ancestor
  // The size of a symbolic link is the length of its target text, here "one". Following it would
  // add 100 bytes instead.
  fs::create_symlink("one", tree.path("a/file-link"));                  // counts with its own size, 3
  auto run = test_support::start_scan(tree.path());
  const auto done = done_of(run.until_done());
  EXPECT_FALSE(done.cancelled);
  EXPECT_EQ(done.bytes, 100u + 2'000'000'000ULL + 3u + 3u);
  EXPECT_EQ(done.files, 4u);
  std::lock_guard lock(run.tree->mutex);
  const auto& root = run.tree->tree.node(0);
  // root: a, empty; a: b; b: c, loop
  EXPECT_EQ(root.sum_dirs, 5u);
  // The nodes are root, a, empty, b and c. The link loop is counted in sum_dirs but has no node,
  // because it is never entered.
  EXPECT_EQ(run.tree->tree.size(), 5u);
  EXPECT_EQ(root.sum_bytes, done.bytes);
}

TEST(ScanOnDisk, FoldersWithNamesThatAreNotUtf8AreEnteredAndReportedAsValidText) {
  TempTree tree;
  const std::string odd = "odd\xFF\xFE";
  tree.file(odd + "/inside", 42);
  auto run = test_support::start_scan(tree.path());
  EXPECT_EQ(done_of(run.until_done()).bytes, 42u);
  std::lock_guard lock(run.tree->mutex);
  const auto rows = run.tree->tree.children_meta(0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].s, 42u);
  // Each bad byte becomes one U+FFFD, which is EF BF BD in UTF-8. The scan itself needs the raw
  // bytes, as the folder cannot be opened by the replaced name.
  EXPECT_EQ(scanner::to_json(rows[0])["n"], "odd\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ScanOnDisk, ScansFoldersBeyondThePathLimit) {
  TempTree tree;
  const std::string component(250, 'x');
  // The working directory belongs to the whole process, so it is put back before the scan starts
  // and again after the cleanup.
  const fs::path saved = fs::current_path();
  fs::current_path(tree.root());
  std::size_t depth = 0;
  // Folders are made relative to the working directory, since the full path soon gets too long for
  // a system call. Each level adds 251 characters; with a PATH_MAX of 4096 that makes about 33
  // levels. Each holds one file of one byte, so files and bytes both equal depth.
  for (std::size_t length = tree.path().size(); length < 2 * PATH_MAX; length += component.size() + 1, ++depth) {
    fs::create_directory(component);
    fs::current_path(component);
    std::ofstream("f").put('x');
  }
  fs::current_path(saved);
  auto run = test_support::start_scan(tree.path());
  const auto done = done_of(run.until_done());
  EXPECT_EQ(done.files, depth);
  EXPECT_EQ(done.bytes, depth);
  std::lock_guard lock(run.tree->mutex);
  EXPECT_EQ(run.tree->tree.size(), depth + 1);
  for (std::uint32_t id = 0; id < run.tree->tree.size(); ++id) EXPECT_FALSE(run.tree->tree.node(id).denied);
  // Clean up through relative steps as well.
  fs::current_path(tree.root());
  // Goes down to the last folder but one; each round then removes the folder below and steps up.
  // At the end only the first component is left, short enough to be removed by its full path.
  for (std::size_t level = 1; level < depth; ++level) fs::current_path(component);
  for (std::size_t level = 1; level < depth; ++level) {
    fs::remove_all(component);
    fs::current_path("..");
  }
  fs::current_path(saved);
}

TEST(ScanOnDisk, TheRootNeverEntersOtherFileSystems) {
  // Every folder of "/" that is itself a mount point (/proc, /sys, ...) is a reparse folder.
  std::ifstream mountinfo("/proc/self/mountinfo");
  const std::string table((std::istreambuf_iterator<char>(mountinfo)), std::istreambuf_iterator<char>());
  std::set<std::string> mounted_below_root;
  for (const auto& mount : platform::posix::parse_mountinfo(table)) {
    const fs::path point(mount.mount_point);
    // Only direct children count: /proc does, /proc/sys/fs does not. The root has to be ruled out
    // by name, because it is its own parent path.
    if (point != "/" && point.parent_path() == "/") mounted_below_root.insert(point.filename().string());
  }
  if (mounted_below_root.empty()) GTEST_SKIP() << "nothing is mounted directly below /";
  std::atomic<bool> cancel{false};
  for (const auto& entry : scanner::enum_dir("/", cancel).entries) {
    if (mounted_below_root.count(entry.name)) {
      EXPECT_TRUE(entry.is_reparse) << entry.name;
      // Names that were listed are taken out, so what is left at the end was mounted but never
      // listed.
      mounted_below_root.erase(entry.name);
    }
  }
  EXPECT_TRUE(mounted_below_root.empty());
}

std::string run_scan_totals_unprivileged(const std::string& path) {
  return test_support::output_as_nobody(SCAN_TOTALS_PATH " '" + path + "'");
}

TEST(ScanOnDisk, AnUnreadableFolderIsDeniedAndTheRestCounted) {
  TempTree tree;
  test_support::add_open_and_locked_folders(tree);
  const std::string output = run_scan_totals_unprivileged(tree.path());
  // A failed ASSERT leaves the test at once, so access is given back before the first one.
  fs::permissions(tree.path("locked"), fs::perms::owner_all);
  ASSERT_FALSE(output.empty()) << "setpriv could not run the scan as nobody";
  const auto totals = nlohmann::json::parse(output);
  EXPECT_EQ(totals["t"], "done");
  EXPECT_EQ(totals["bytes"], 10);
  EXPECT_EQ(totals["files"], 1);
  EXPECT_EQ(totals["denied_dirs"], 1);
  EXPECT_EQ(totals["folders"], 3);  // root, open, locked: nothing below the refused folder
}

}  // namespace
