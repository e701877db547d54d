/*
 * Answers both questions through a handle from open_for_metadata, because the system resolves
 * links while opening. Each function must close that handle on every way out.
 */
#include "platform/files/final_path.h"

#include <windows.h>

#include "platform/text/text.h"

namespace platform {
namespace {

// Opens a file or folder for its metadata only, following links.
HANDLE open_for_metadata(std::string_view path) {
  const std::u16string wide = wtf8_to_utf16(path);
  // Access 0 asks for neither reading nor writing, so a file in use by others can still open.
  // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder open.
  return CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool metadata_readable(std::string_view path) {
  const HANDLE handle = open_for_metadata(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool read = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return read;
}

std::optional<std::string> final_path(std::string_view path) {
  const HANDLE handle = open_for_metadata(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = 0;
  // If 300 units are needed, the first call returns 300, the buffer grows to that, and the second
  // returns 299, without the terminator. A failure returns 0 and also leaves the loop, so the
  // handle is closed before the result is judged.
  for (;;) {
    length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Too small a buffer gives the size needed, terminator included.
    if (length < buffer.size()) break;
    buffer.resize(length);
  }
  CloseHandle(handle);
  if (length == 0) return std::nullopt;
  buffer.resize(length);
  return utf16_to_wtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size()));
}

}  // namespace platform
