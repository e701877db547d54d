/*
 * Wraps the Win32 file calls, converting narrow paths to UTF-16 first. Each function closes the
 * handle it opens and reports failure by its result alone.
 */
#include "platform/files/files.h"

#include <windows.h>

#include <string>

#include "platform/text/text.h"

namespace platform {
namespace {

std::wstring wide(const char* path) {
  const std::u16string units = wtf8_to_utf16(path);
  // wchar_t is 16 bits wide on Windows, so the units carry over one to one.
  return std::wstring(units.begin(), units.end());
}

}  // namespace

bool remove_file(const char* path) { return DeleteFileW(wide(path).c_str()) != 0; }

bool append_to_file(const char* path, std::string_view bytes) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA puts each write at the current end of the file, and
  // the share flags let others keep reading, writing or deleting it meanwhile.
  const HANDLE file =
      CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) || count == 0) {
      written = false;
      break;
    }
    bytes.remove_prefix(count);
  }
  CloseHandle(file);
  return written;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size{};
  // The type test turns away pipes and consoles, which have no fixed size and could keep ReadFile
  // waiting.
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
      static_cast<unsigned long long>(size.QuadPart) <= max_bytes) {
    bytes.emplace();
    // One byte beyond the limit tells a file that grew since.
    char buffer[1 << 14];
    for (;;) {
      DWORD count = 0;
      // The size was only a first check: with max_bytes 10, a file grown to 12 gives none, not a
      // cut text.
      if (!ReadFile(handle, buffer, sizeof buffer, &count, nullptr) || bytes->size() + count > max_bytes) {
        bytes.reset();
        break;
      }
      // A successful read of 0 bytes is the end of the file.
      if (count == 0) break;
      bytes->append(buffer, count);
    }
  }
  CloseHandle(handle);
  return bytes;
}

}  // namespace platform
