/*
 * Starts a program from a single quoted command line and returns at once, closing both handles it
 * receives. The result is empty on success and holds the system's error text otherwise.
 */
#include "platform/process/process.h"

#include <windows.h>

#include "platform/text/text.h"
#include "platform/text/win32/system_error_text.h"

namespace platform {

std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  // Kept in a modifiable string because CreateProcessW may write into the command line buffer.
  std::u16string line = wtf8_to_utf16(windows_command_line(program, arguments));
  // A program named with its folder is started as that very file, never
  // looked up.
  const std::u16string application = wtf8_to_utf16(program);
  const bool has_folder = program.find_first_of("\\/") != std::string::npos;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // With a null application name, the system takes the program from the command line's first
  // argument and searches for it.
  if (!CreateProcessW(has_folder ? reinterpret_cast<const wchar_t*>(application.c_str()) : nullptr,
                      reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return system_error_text(GetLastError());
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::nullopt;
}

}  // namespace platform
