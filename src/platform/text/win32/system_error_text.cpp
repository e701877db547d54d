/*
 * Asks Windows for its text on an error code, trims it and puts the number behind it. A code
 * without any text still yields a message, such as "os error 12345".
 */
#include "platform/text/win32/system_error_text.h"

#include <windows.h>

#include "platform/text/text.h"

namespace platform {

std::string system_error_text(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "os error " + std::to_string(code);
  std::u16string_view text(reinterpret_cast<const char16_t*>(buffer), length);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.remove_suffix(1);
  // Converted before LocalFree, because text is only a view of the buffer.
  std::string message = utf16_to_wtf8(text);
  LocalFree(buffer);
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace platform
