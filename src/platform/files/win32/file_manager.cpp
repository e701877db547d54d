#include "platform/files/file_manager.h"

#include <windows.h>

#include "platform/process/process.h"
#include "platform/text/text.h"
#include "platform/text/win32/system_error_text.h"

namespace platform {
namespace {

constexpr const char* kExplorer = "explorer.exe";

// explorer.exe of the Windows folder by its full path: a bare name would be
// looked up in the program's and the current folder first.
std::optional<std::string> explorer_path() {
  std::u16string folder(MAX_PATH, u'\0');
  UINT length = GetWindowsDirectoryW(reinterpret_cast<wchar_t*>(folder.data()), static_cast<UINT>(folder.size()));
  if (length > folder.size()) {
    folder.resize(length);
    length = GetWindowsDirectoryW(reinterpret_cast<wchar_t*>(folder.data()), static_cast<UINT>(folder.size()));
  }
  if (length == 0 || length > folder.size()) return std::nullopt;
  folder.resize(length);
  if (folder.back() != u'\\') folder.push_back(u'\\');
  return utf16_to_wtf8(folder) + kExplorer;
}

Launch start_explorer(const std::vector<std::string>& arguments) {
  const std::optional<std::string> program = explorer_path();
  if (!program) return {kExplorer, system_error_text(GetLastError())};
  return {kExplorer, spawn_detached(*program, arguments)};
}

}  // namespace

Launch reveal_in_file_manager(const std::string& path) { return start_explorer({"/select,", path}); }

Launch open_in_file_manager(const std::string& folder) { return start_explorer({folder}); }

}  // namespace platform
