/*
 * Checks the drive helpers on fixed numbers, then list_drives on the machine that runs the tests.
 * Outside Windows its space figures are compared with those of `df`, and its order is checked
 * against two tmpfs mounts made in a child process. Those mounts live in the child's own mount
 * namespace, so the machine's mounts stay as they were.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/drives/drives.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/temp_tree.h"
#endif

namespace {

using platform::DriveKind;

TEST(DriveKindFromType, FollowsTheDriveTypeTable) {
  const std::pair<std::uint32_t, DriveKind> cases[] = {
      {0, DriveKind::Unknown}, {1, DriveKind::Unknown}, {2, DriveKind::Removable}, {3, DriveKind::Fixed},
      {4, DriveKind::Remote},  {5, DriveKind::Cdrom},   {6, DriveKind::Ramdisk},   {7, DriveKind::Unknown},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(platform::drive_kind_from_type(type), kind) << type;
}

// Bit 0 is A, so 0b101 (bits 0 and 2) gives A and C, and bit 25 gives Z. With all 32 bits set,
// bits 26 to 31 name no letter and are ignored.
TEST(DriveLetters, ReadsBitsAToZInOrder) {
  EXPECT_EQ(platform::drive_letters(0), std::vector<char>{});
  EXPECT_EQ(platform::drive_letters(0b101), (std::vector<char>{'A', 'C'}));
  EXPECT_EQ(platform::drive_letters(0xFFFFFFFF).size(), 26u);
  EXPECT_EQ(platform::drive_letters(1u << 25), std::vector<char>{'Z'});
}

TEST(ListDrives, ListsAtLeastOneDriveWithARoot) {
  const auto drives = platform::list_drives();
  // Needed before the loop, which would pass on an empty list without checking anything.
  ASSERT_FALSE(drives.empty());
  for (const auto& drive : drives) EXPECT_FALSE(drive.root.empty());
}

#ifndef _WIN32
struct DfFigures {
  std::uint64_t size = 0;
  std::uint64_t used = 0;
  std::uint64_t avail = 0;
};

// df's figures in bytes for the file system mounted at `mount_point`.
std::optional<DfFigures> df_of(const std::string& mount_point) {
  std::string output;
  if (FILE* pipe = ::popen(("df -B1 --output=size,used,avail '" + mount_point + "'").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  std::istringstream lines(output);
  std::string header;
  DfFigures figures;
  // The values are read in the order given to `--output`, after the header. If `df` could not be
  // started or printed no figures, the result is empty rather than zeros.
  if (!std::getline(lines, header) || !(lines >> figures.size >> figures.used >> figures.avail)) return std::nullopt;
  return figures;
}

// Root-reserved blocks are neither used nor free for the user: used counts
// the blocks in use, free what the user can still write, as df does.
TEST(ListDrives, UsedAndFreeSpaceAgreeWithDf) {
  constexpr std::uint64_t kDrift = 256ull << 20;  // other processes write meanwhile
  // Subtracts the smaller from the larger, as an unsigned difference below zero would wrap.
  const auto near = [](std::uint64_t a, std::uint64_t b) { return (a > b ? a - b : b - a) <= kDrift; };
  int compared = 0;
  for (const platform::Drive& drive : platform::list_drives()) {
    if (drive.root != "/" && drive.kind != DriveKind::Fixed) continue;
    const std::optional<DfFigures> df = df_of(drive.root);
    if (!df || df->size != drive.total) continue;  // e.g. a mount point that df cannot read
    EXPECT_TRUE(near(drive.used, df->used)) << drive.root << " used " << drive.used << ", df " << df->used;
    EXPECT_TRUE(near(drive.free, df->avail)) << drive.root << " free " << drive.free << ", df " << df->avail;
    ++compared;
  }
  // Every drive may be skipped above; without this the test would then pass with nothing compared.
  EXPECT_GT(compared, 0) << "no drive to compare with df";
}

// What the child of DrivesComeInMountPointOrder found.
enum MountOrderOutcome { kInOrder, kOutOfOrder, kNotMounted, kNotListed };

// In a mount namespace of its own: mounts `second` before `first`, checks that
// the mount table holds them in that order, and lists the drives.
MountOrderOutcome list_two_mounts(const std::string& first, const std::string& second) {
  // The private remount must come before the tmpfs mounts, or they could propagate out of the new
  // namespace. Where the process lacks the rights for any of this, the result is kNotMounted.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", second.c_str(), "tmpfs", 0, nullptr) != 0 ||
      ::mount("tmpfs", first.c_str(), "tmpfs", 0, nullptr) != 0) {
    return kNotMounted;
  }
  std::ifstream table_file("/proc/self/mountinfo");
  const std::string table{std::istreambuf_iterator<char>(table_file), {}};
  // The spaces on both sides match a whole field, so a longer path that merely begins with this
  // one is not taken for it.
  const std::size_t first_at = table.find(" " + first + " ");
  const std::size_t second_at = table.find(" " + second + " ");
  // The table must hold `second` before `first`; otherwise a listing in plain table order would
  // pass too and prove nothing.
  if (first_at == std::string::npos || second_at == std::string::npos || second_at > first_at) return kNotMounted;
  std::vector<std::string> roots;
  for (const platform::Drive& drive : platform::list_drives()) {
    if (drive.root == first || drive.root == second) roots.push_back(drive.root);
  }
  if (roots.size() != 2) return kNotListed;
  return roots.front() == first ? kInOrder : kOutOfOrder;
}

TEST(ListDrives, DrivesComeInMountPointOrder) {
  const test_support::TempTree tree;
  std::filesystem::create_directories(tree.root() / "a");
  std::filesystem::create_directories(tree.root() / "b");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The outcome travels to the parent as the exit status. `_exit` skips destructors and exit
  // handlers, so the child does not clean up `tree`, which belongs to the parent.
  if (child == 0) ::_exit(list_two_mounts(tree.path("a"), tree.path("b")));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), kNotMounted) << "b could not be mounted before a in a namespace of its own";
  EXPECT_EQ(WEXITSTATUS(status), kInOrder) << "kNotListed is " << kNotListed;
}
#endif

}  // namespace
