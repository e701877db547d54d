/*
 * Deletes and appends to files by WTF-8 path, widened to UTF-16 for the Windows calls.
 */
#include "platform/files.h"

#include <windows.h>

#include <string>

#include "platform/text.h"

namespace platform {
namespace {

std::wstring wide(const char* path) {
  const std::u16string units = wtf8_to_utf16(path);
  return std::wstring(units.begin(), units.end());
}

}  // namespace

bool remove_file(const char* path) { return DeleteFileW(wide(path).c_str()) != 0; }

bool append_to_file(const char* path, std::string_view bytes) {
  // With append access alone, writes land at the end of the file; a missing file is created even
  // when bytes is empty.
  const HANDLE file = CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  while (!bytes.empty()) {
    DWORD count = 0;
    // A successful write of no bytes counts as a failure, since the loop would otherwise not end.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) || count == 0) {
      written = false;
      break;
    }
    bytes.remove_prefix(count);
  }
  CloseHandle(file);
  return written;
}

}  // namespace platform
