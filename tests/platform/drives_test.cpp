#include <gtest/gtest.h>

#include "platform/drives.h"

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

}  // namespace
