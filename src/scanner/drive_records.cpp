/*
 * Converts the platform's drive list into display records, in the same order, with the kind
 * replaced by fixed text.
 */
#include "scanner/drive_records.h"

namespace scanner {

std::string kind_text(platform::DriveKind kind) {
  switch (kind) {
    case platform::DriveKind::Removable: return "可移动";
    case platform::DriveKind::Fixed: return "本地磁盘";
    case platform::DriveKind::Remote: return "网络";
    case platform::DriveKind::Cdrom: return "光驱";
    case platform::DriveKind::Ramdisk: return "内存盘";
    case platform::DriveKind::Unknown: break;
  }
  // Reached for Unknown and for a value outside the enumeration.
  return "未知";
}

std::vector<DriveInfo> drive_records() {
  std::vector<DriveInfo> drives;
  for (platform::Drive& drive : platform::list_drives()) {
    // The strings are moved out, which leaves the temporary list's entries spent.
    drives.push_back(DriveInfo{std::move(drive.letter), kind_text(drive.kind), std::move(drive.label),
                               std::move(drive.root), drive.total, drive.free, drive.used});
  }
  return drives;
}

}  // namespace scanner
