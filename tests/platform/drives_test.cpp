#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/drives/drives.h"

namespace {

using platform::DriveKind;

TEST(DriveKindFromType, FollowsTheDriveTypeTable) {
  const std::pair<std::uint32_t, DriveKind> cases[] = {
      {0, DriveKind::Unknown}, {1, DriveKind::Unknown}, {2, DriveKind::Removable}, {3, DriveKind::Fixed},
      {4, DriveKind::Remote},  {5, DriveKind::Cdrom},   {6, DriveKind::Ramdisk},   {7, DriveKind::Unknown},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(platform::drive_kind_from_type(type), kind) << type;
}

TEST(DriveLetters, ReadsBitsAToZInOrder) {
  EXPECT_EQ(platform::drive_letters(0), std::vector<char>{});
  EXPECT_EQ(platform::drive_letters(0b101), (std::vector<char>{'A', 'C'}));
  EXPECT_EQ(platform::drive_letters(0xFFFFFFFF).size(), 26u);
  EXPECT_EQ(platform::drive_letters(1u << 25), std::vector<char>{'Z'});
}

TEST(ListDrives, ListsAtLeastOneDriveWithARoot) {
  const auto drives = platform::list_drives();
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
  if (!std::getline(lines, header) || !(lines >> figures.size >> figures.used >> figures.avail)) return std::nullopt;
  return figures;
}

// Root-reserved blocks are neither used nor free for the user: used counts
// the blocks in use, free what the user can still write, as df does.
TEST(ListDrives, UsedAndFreeSpaceAgreeWithDf) {
  constexpr std::uint64_t kDrift = 256ull << 20;  // other processes write meanwhile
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
  EXPECT_GT(compared, 0) << "no drive to compare with df";
}
#endif

}  // namespace
