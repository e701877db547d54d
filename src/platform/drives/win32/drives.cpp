/*
 * Builds the drive list from the bit mask of GetLogicalDrives. Each letter becomes a root such as
 * "C:\", and that root is the key for the type, label and space queries. Their outputs are zeroed
 * first and the results not checked, so a drive that has no medium in it still gets an entry.
 */
#include "platform/drives/drives.h"

#include <windows.h>

#include "platform/text/text.h"

namespace platform {
namespace {

std::u16string wide(const std::string& text) { return wtf8_to_utf16(text); }

const wchar_t* as_wchar(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::string volume_label(const std::u16string& root) {
  wchar_t label[64] = {};
  GetVolumeInformationW(as_wchar(root), label, 64, nullptr, nullptr, nullptr, nullptr, 0);
  std::size_t length = 0;
  while (length < 64 && label[length] != 0) ++length;
  return utf16_to_wtf8(std::u16string_view(reinterpret_cast<const char16_t*>(label), length));
}

}  // namespace

std::vector<Drive> list_drives() {
  std::vector<Drive> drives;
  for (const char letter : drive_letters(GetLogicalDrives())) {
    Drive drive;
    drive.letter = std::string(1, letter) + ":";
    drive.root = drive.letter + "\\";
    const std::u16string root = wide(drive.root);
    drive.kind = drive_kind_from_type(GetDriveTypeW(as_wchar(root)));
    drive.label = volume_label(root);
    ULARGE_INTEGER available = {}, total = {}, total_free = {};
    GetDiskFreeSpaceExW(as_wchar(root), &available, &total, &total_free);
    drive.total = total.QuadPart;
    drive.free = available.QuadPart;
    // Counted from all free bytes, while free holds only those the caller may use; under a quota
    // the two need not add up to total.
    drive.used = total.QuadPart > total_free.QuadPart ? total.QuadPart - total_free.QuadPart : 0;
    drives.push_back(std::move(drive));
  }
  return drives;
}

}  // namespace platform
