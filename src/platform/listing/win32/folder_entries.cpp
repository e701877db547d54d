/*
 * Lists whole folders through the Windows find functions and walks trees by path, holding no
 * handle between folders. Entering a folder extends one shared path and lists it at once; leaving
 * cuts the path back to the parent. Calls must therefore nest, with each folder left before its
 * sibling is entered.
 */
#include "platform/listing/folder_entries.h"

#include <windows.h>

#include <vector>

#include "platform/files/paths.h"
#include "platform/text/text.h"

namespace platform {
namespace {

bool is_dot_entry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// dwReserved0 holds a reparse tag only when the attributes mark a reparse point, so both are
// passed on. The remaining fields keep their defaults, as the find data carries neither link nor
// file numbers.
EntryInfo info_of(const WIN32_FIND_DATAW& data) {
  return {data.dwFileAttributes, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          listed_reparse_tag(data.dwFileAttributes, data.dwReserved0)};
}

// Folders are searched by path: the path of the folder entered last is kept
// in one text.
class PathFolderWalk final : public FolderWalk {
 public:
  FolderRead enter_root(std::string_view dir, FolderEntryVisitor visit) override {
    path_.assign(dir);
    return push(visit);
  }

  FolderRead enter(std::string_view name, const EntryInfo&, FolderEntryVisitor visit) override {
    append_path(path_, name, '\\');
    return push(visit);
  }

  // Cuts off the last name with its separator: from "C:\a\b" with ends 4 and 6, 6 is dropped and
  // the path shrinks to 4 characters, "C:\a".
  void leave() override {
    ends_.pop_back();
    if (!ends_.empty()) path_.resize(ends_.back());
  }

 private:
  FolderRead push(const FolderEntryVisitor& visit) {
    // Recorded before the read, so a refused folder also has a level and needs its leave().
    ends_.push_back(path_.size());
    return read_folder_entries(path_, visit);
  }

  std::string path_;
  std::vector<std::size_t> ends_;
};

}  // namespace

FolderRead read_folder_entries(std::string_view dir, FolderEntryVisitor visit) {
  const std::u16string pattern = wtf8_to_utf16(windows_search_pattern(dir));
  WIN32_FIND_DATAW data;
  // The basic level skips short 8.3 names, and the large fetch asks for bigger batches per query.
  const HANDLE handle = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.c_str()), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder without any entry (an empty drive root) finds nothing.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? FolderRead::complete : FolderRead::refused;
  }
  do {
    // In a do-while loop, continue still evaluates the condition, so the search moves on.
    if (is_dot_entry(data.cFileName)) continue;
    visit(utf16_to_wtf8(reinterpret_cast<const char16_t*>(data.cFileName)), info_of(data));
  } while (FindNextFileW(handle, &data));
  FindClose(handle);
  return FolderRead::complete;
}

std::unique_ptr<FolderWalk> system_folder_walk() { return std::make_unique<PathFolderWalk>(); }

}  // namespace platform
