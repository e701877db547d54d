/*
 * Runs a directory search on the Windows find functions. The first call opens the find handle and
 * already yields an entry, so it returns that entry together with the search object, which then
 * owns the handle, steps through the rest and closes it when destroyed. Both paths convert the
 * system's record with the same helper.
 */
#include "platform/listing/dir_search.h"

#include <windows.h>

#include <limits>

#include "platform/text/text.h"

namespace platform {
namespace {

void fill_entry(const WIN32_FIND_DATAW& data, FoundEntry& entry) {
  entry.name = utf16_to_wtf8(reinterpret_cast<const char16_t*>(data.cFileName));
  entry.attributes = data.dwFileAttributes;
  // The size comes in two 32-bit halves, and the high one is widened before the shift: high 1 and
  // low 5 give 4294967301.
  entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class Win32DirSearch final : public DirSearch {
 public:
  explicit Win32DirSearch(HANDLE handle) : handle_(handle) {}
  ~Win32DirSearch() override { FindClose(handle_); }
  Win32DirSearch(const Win32DirSearch&) = delete;
  Win32DirSearch& operator=(const Win32DirSearch&) = delete;

  bool next(FoundEntry& entry, std::uint32_t& error) override {
    WIN32_FIND_DATAW data;
    if (!FindNextFileW(handle_, &data)) {
      // The end of the listing arrives here too, as ERROR_NO_MORE_FILES, so the caller tells it
      // from a failure by the code.
      error = GetLastError();
      return false;
    }
    fill_entry(data, entry);
    return true;
  }

 private:
  HANDLE handle_;
};

class Win32DirSearchApi final : public DirSearchApi {
 public:
  SearchStart first(const std::string& pattern, FoundEntry& entry) override {
    const std::u16string wide = wtf8_to_utf16(pattern);
    WIN32_FIND_DATAW data;
    const HANDLE handle = FindFirstFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), &data);
    if (handle == INVALID_HANDLE_VALUE) return {nullptr, static_cast<std::uint32_t>(GetLastError())};
    fill_entry(data, entry);
    return {std::make_unique<Win32DirSearch>(handle), 0};
  }
};

}  // namespace

DirSearchApi& system_dir_search() {
  static Win32DirSearchApi api;
  return api;
}

// Find handles are kernel handles, limited by memory only.
std::size_t open_search_limit() { return std::numeric_limits<std::size_t>::max(); }

}  // namespace platform
