/*
 * Feeds literal mount table text and small value tables to the posix mount helpers and compares
 * what comes back. The first two tests go through parse_mountinfo, and the second hands its
 * records on to visible_mounts. The remaining tests call the escape decoders, classify_mount and
 * is_pseudo_fs directly. The input is built in, so results do not depend on the mounts of the
 * machine.
 */
#include <gtest/gtest.h>

#include "platform/posix/mount_table.h"

namespace {

using platform::DriveKind;
using namespace platform::posix;

TEST(ParseMountinfo, ReadsDeviceMountPointTypeAndSource) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "24 22 8:17 / /media/My\\040Disk rw master:3 shared:9 - vfat /dev/sdb1 rw\n"
      "garbage line\n"
      "25 22 0:40 / /mnt/net rw - nfs4 server:/export rw";
  const auto entries = parse_mountinfo(text);
  // Five lines go in and four records come out: the garbage line is dropped without ending the
  // parse, so the nfs4 line after it becomes entries[3].
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[0].fs_type, "ext4");
  EXPECT_EQ(entries[0].source, "/dev/sda1");
  EXPECT_EQ(entries[0].major, 8u);
  EXPECT_EQ(entries[0].minor, 1u);
  EXPECT_EQ(entries[2].mount_point, "/media/My Disk");
  EXPECT_EQ(entries[2].fs_type, "vfat");
  EXPECT_EQ(entries[3].source, "server:/export");
}

TEST(VisibleMounts, KeepsOnlyTheTopMountOfEachMountPoint) {
  const auto entries = visible_mounts(parse_mountinfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:1 / /dev/shm rw - tmpfs shm rw\n"
      "3 1 0:2 / /mnt rw - ext4 /dev/sdb1 rw\n"
      "4 2 0:3 / /dev/shm rw - tmpfs shm2 rw\n"));
  // /dev/shm is mounted twice. The later mount hides the earlier one and keeps its own place in
  // the order, so /mnt comes before shm2.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[1].mount_point, "/mnt");
  EXPECT_EQ(entries[2].source, "shm2");
}

TEST(DecodeEscapes, DecodesOctalAndHexForms) {
  EXPECT_EQ(decode_octal_escapes("a\\040b\\134c"), "a b\\c");
  // An octal escape needs three digits; cut short by the end of the text, it stays as written.
  EXPECT_EQ(decode_octal_escapes("end\\04"), "end\\04");
  EXPECT_EQ(decode_hex_escapes("My\\x20Disk"), "My Disk");
  EXPECT_EQ(decode_hex_escapes("x\\xZZ"), "x\\xZZ");
}

TEST(ClassifyMount, ChoosesTheDisplayKind) {
  struct Case {
    const char* fs_type;
    bool removable;
    bool block;
    DriveKind kind;
  };
  const Case cases[] = {
      {"ext4", false, true, DriveKind::Fixed},   {"vfat", true, true, DriveKind::Removable},
      {"nfs4", false, false, DriveKind::Remote}, {"cifs", false, false, DriveKind::Remote},
      {"iso9660", true, true, DriveKind::Cdrom}, {"udf", false, true, DriveKind::Cdrom},
      {"tmpfs", false, false, DriveKind::Ramdisk}, {"overlay", false, false, DriveKind::Unknown},
  };
  // Optical types win over the removable flag: udf is Cdrom even when not removable.
  for (const auto& c : cases) EXPECT_EQ(classify_mount(c.fs_type, c.removable, c.block), c.kind) << c.fs_type;
  EXPECT_TRUE(is_pseudo_fs("proc"));
  EXPECT_TRUE(is_pseudo_fs("cgroup2"));
  EXPECT_FALSE(is_pseudo_fs("tmpfs"));
  EXPECT_FALSE(is_pseudo_fs("ext4"));
}

}  // namespace
