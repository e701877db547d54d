/*
 * Feeds literal mount tables through parse_mountinfo, visible_mounts and drive_mounts, with later
 * tests running more stages of that chain, and compares the mounts that remain with an expected
 * list. The escape decoders and the choice of display kind are checked directly, without a table.
 * All input is string literals, so the results do not depend on what the machine running the tests
 * has mounted.
 */
#include <gtest/gtest.h>

#include "platform/drives/posix/mount_table.h"

namespace {

using platform::DriveKind;
using namespace platform::posix;

TEST(ParseMountinfo, ReadsDeviceMountPointTypeAndSource) {
  // The lines carry one, none and two optional fields ("shared:1", then nothing, then "master:3
  // shared:9") before the lone "-". Type and source therefore have no fixed column and have to be
  // found from that dash. The last line also lacks a newline and must still be read.
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "24 22 8:17 / /media/My\\040Disk rw master:3 shared:9 - vfat /dev/sdb1 rw\n"
      "garbage line\n"
      "25 22 0:40 / /mnt/net rw - nfs4 server:/export rw";
  const auto entries = parse_mountinfo(text);
  // Five lines give four entries: the malformed one is dropped without ending the parse, so the
  // nfs4 line after it becomes index 3.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[0].fs_type, "ext4");
  EXPECT_EQ(entries[0].source, "/dev/sda1");
  // Major and minor come from the third field, "8:1", split at the colon.
  EXPECT_EQ(entries[0].major, 8u);
  EXPECT_EQ(entries[0].minor, 1u);
  // The table holds the four characters \040 here, octal for 32, a space. The parser hands out
  // mount points already decoded.
  EXPECT_EQ(entries[2].mount_point, "/media/My Disk");
  EXPECT_EQ(entries[2].fs_type, "vfat");
  EXPECT_EQ(entries[3].source, "server:/export");
}

TEST(VisibleMounts, KeepsOnlyTheTopMountOfEachMountPoint) {
  // /dev/shm is mounted twice, and mount 4 names mount 2 as its parent, so it lies on top and
  // hides it.
  const auto entries =
      visible_mounts(parse_mountinfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                     "2 1 0:1 / /dev/shm rw - tmpfs shm rw\n"
                                     "3 1 0:2 / /mnt rw - ext4 /dev/sdb1 rw\n"
                                     "4 2 0:3 / /dev/shm rw - tmpfs shm2 rw\n"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[1].mount_point, "/mnt");
  // The survivor keeps its own place in the table: shm2 follows /mnt, although the mount it hides
  // came before /mnt.
  EXPECT_EQ(entries[2].source, "shm2");
}

// A desktop's mount table with a container engine, snaps and a sandbox.
TEST(DriveMounts, KeepsDisksMediaSharesAndUserMountsOnly) {
  // Several rows are near misses of each other. /tmp and /dev/shm are both tmpfs, yet only /tmp
  // stays, so the type alone does not decide. fuse.sshfs stays while fuse.fuse-overlayfs and
  // fuse.gvfsd-fuse go. The USB stick lies below /run and stays. /devices and /running only share
  // their first letters with /dev and /run, so a plain text prefix test would wrongly drop them.
  const std::string table =
      "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
      "24 22 0:22 / /sys rw,nosuid - sysfs sysfs rw\n"
      "25 24 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "26 24 0:27 / /sys/fs/cgroup/unified rw - tmpfs tmpfs rw\n"
      "27 22 0:5 / /dev rw - devtmpfs udev rw\n"
      "28 27 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
      "29 22 0:24 / /run rw - tmpfs tmpfs rw\n"
      "30 29 0:25 / /run/lock rw - tmpfs tmpfs rw\n"
      "31 29 0:47 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "32 29 0:4 net:[4026532] /run/docker/netns/ab12 rw - nsfs nsfs rw\n"
      "33 29 0:48 / /run/snapd/ns rw - tmpfs tmpfs rw\n"
      "34 22 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
      "35 22 259:3 / /home rw - ext4 /dev/nvme0n1p3 rw\n"
      "36 22 7:0 / /snap/core22/1122 ro - squashfs /dev/loop0 ro\n"
      "37 22 0:49 / /var/lib/docker/overlay2/3f1e/merged rw - overlay overlay rw\n"
      "38 22 0:50 / /var/lib/docker/containers/9a8b/mounts/shm rw - tmpfs shm rw\n"
      "39 22 0:51 / /var/lib/kubelet/pods/77/volumes/kubernetes.io~secret/t rw - tmpfs tmpfs rw\n"
      "40 35 0:52 / /home/u/.local/share/containers/storage/overlay/c4/merged rw - fuse.fuse-overlayfs f rw\n"
      "41 29 8:17 / /run/media/u/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
      "42 22 8:33 / /media/u/Backup rw - exfat /dev/sdc1 rw\n"
      "43 22 0:53 / /mnt/nas rw - nfs4 nas:/export rw\n"
      "44 22 0:54 / /mnt/share rw - cifs //srv/share rw\n"
      "45 35 0:55 / /home/u/remote rw - fuse.sshfs u@host:/ rw\n"
      "46 22 0:56 / /tmp rw - tmpfs tmpfs rw\n"
      "47 22 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n"
      "48 22 0:57 / /devices rw - ext4 /dev/sdd1 rw\n"
      "49 22 0:58 / /running rw - ext4 /dev/sdd2 rw\n"
      "50 31 0:59 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n";
  std::vector<std::string> points;
  for (const MountEntry& mount : drive_mounts(visible_mounts(parse_mountinfo(table)))) {
    points.push_back(mount.mount_point);
  }
  // Twelve of the 29 rows remain. The vectors are compared in order, so drive_mounts must also
  // keep the order of the table.
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/boot/efi", "/home", "/run/media/u/USB STICK", "/media/u/Backup",
                                              "/mnt/nas", "/mnt/share", "/home/u/remote", "/tmp", "/mnt/cdrom",
                                              "/devices", "/running"}));
}

TEST(DecodeEscapes, DecodesOctalAndHexForms) {
  // \040 is 4*8 = 32, a space, and \134 is 64 + 3*8 + 4 = 92, a backslash. The decoded backslash
  // is output and does not start a new escape with the "c" after it.
  EXPECT_EQ(decode_octal_escapes("a\\040b\\134c"), "a b\\c");
  // Two digits do not make an octal escape, so the text passes through unchanged.
  EXPECT_EQ(decode_octal_escapes("end\\04"), "end\\04");
  EXPECT_EQ(decode_octal_escapes("/media/disk\\040"), "/media/disk ");  // an escape that ends the text
  EXPECT_EQ(decode_hex_escapes("My\\x20Disk"), "My Disk");
  EXPECT_EQ(decode_hex_escapes("Disk\\x21"), "Disk!");
  // Z is no hex digit, so backslash and x are kept as ordinary text.
  EXPECT_EQ(decode_hex_escapes("x\\xZZ"), "x\\xZZ");
}

TEST(ClassifyMount, ChoosesTheDisplayKind) {
  struct Case {
    const char* fs_type;
    bool removable;
    bool block;
    DriveKind kind;
  };
  // udf is not flagged removable and still gives Cdrom, so for optical formats the type outweighs
  // the flag. tmpfs and overlay carry the same flags and differ by type alone.
  const Case cases[] = {
      {"ext4", false, true, DriveKind::Fixed},     {"vfat", true, true, DriveKind::Removable},
      {"nfs4", false, false, DriveKind::Remote},   {"cifs", false, false, DriveKind::Remote},
      {"iso9660", true, true, DriveKind::Cdrom},   {"udf", false, true, DriveKind::Cdrom},
      {"tmpfs", false, false, DriveKind::Ramdisk}, {"overlay", false, false, DriveKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_mount(c.fs_type, c.removable, c.block), c.kind) << c.fs_type;
  EXPECT_TRUE(is_pseudo_fs("proc"));
  EXPECT_TRUE(is_pseudo_fs("cgroup2"));
  EXPECT_FALSE(is_pseudo_fs("tmpfs"));
  EXPECT_FALSE(is_pseudo_fs("ext4"));
}

}  // namespace
