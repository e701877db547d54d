/*
 * Translates raw Windows drive values, a type number and a bit mask, into the program's own kinds
 * and letters.
 */
#include "platform/drives/drives.h"

namespace platform {

DriveKind drive_kind_from_type(std::uint32_t drive_type) {
  switch (drive_type) {
    case 2: return DriveKind::Removable;
    case 3: return DriveKind::Fixed;
    case 4: return DriveKind::Remote;
    case 5: return DriveKind::Cdrom;
    case 6: return DriveKind::Ramdisk;
    // Covers 0 and 1, which Windows uses for an unknown type and for a missing root, as well as
    // numbers not listed here.
    default: return DriveKind::Unknown;
  }
}

std::vector<char> drive_letters(std::uint32_t mask) {
  std::vector<char> letters;
  for (int bit = 0; bit < 26; ++bit) {
    // A mask of 12 has bits 2 and 3 set and gives C and D; bits from 26 up are never looked at.
    if (mask & (1u << bit)) letters.push_back(static_cast<char>('A' + bit));
  }
  return letters;
}

}  // namespace platform
