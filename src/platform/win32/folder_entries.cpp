/*
 * Lists a folder through a Windows find handle and passes each entry except "." and ".." to the
 * visitor. The visitor runs while the handle is open.
 */
#include "platform/folder_entries.h"

#include <windows.h>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {
namespace {

bool is_dot_entry(const wchar_t* name) {
  // Each test stops at the terminator, so no character behind it is read; "..a" is an ordinary
  // name.
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

EntryInfo info_of(const WIN32_FIND_DATAW& data) {
  // The high half is widened before the shift: 1 and 1073741824 make 5368709120 bytes.
  return {data.dwFileAttributes, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          listed_reparse_tag(data.dwFileAttributes, data.dwReserved0)};
}

}  // namespace

bool read_folder_entries(std::string_view dir, FolderEntryVisitor visit) {
  const std::u16string pattern = wtf8_to_utf16(windows_search_pattern(dir));
  WIN32_FIND_DATAW data;
  const HANDLE handle = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.c_str()), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder without any entry (an empty drive root) finds nothing.
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    // continue jumps to the loop condition, so FindNextFileW still moves on.
    if (is_dot_entry(data.cFileName)) continue;
    visit(utf16_to_wtf8(reinterpret_cast<const char16_t*>(data.cFileName)), info_of(data));
  } while (FindNextFileW(handle, &data));
  FindClose(handle);
  return true;
}

}  // namespace platform
