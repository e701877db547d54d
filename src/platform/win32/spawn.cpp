/*
 * Starts a program without waiting for it. The result is empty on success, otherwise the system's
 * error text.
 */
#include "platform/spawn.h"

#include <windows.h>

#include "platform/command_line.h"
#include "platform/win32/system_error_text.h"
#include "platform/text.h"

namespace platform {

std::optional<std::string> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  // Kept non-const because CreateProcessW may write into the command line.
  std::u16string line = wtf8_to_utf16(windows_command_line(program, arguments));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return system_error_text(GetLastError());
  }
  // Closing the handles does not end the process; it only gives up this side's references.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::nullopt;
}

}  // namespace platform
