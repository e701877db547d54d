/*
 * Sends text to the standard output or error stream, choosing the path by what the handle is. Both
 * entry points go through write_standard, which asks for the console mode: if that works,
 * write_console converts the text to UTF-16, otherwise write_bytes passes the bytes on unchanged.
 * Either path loops until all the text is taken or a call fails, and an empty text succeeds
 * without a write call.
 */
#include "platform/process/console_output.h"

#include <windows.h>

#include <algorithm>

#include "platform/text/text.h"
#include "platform/text/win32/system_error_text.h"

namespace platform {
namespace {

// Upper limit of one write call, in UTF-16 units for a console and in bytes otherwise; it also
// keeps the casts to DWORD lossless.
constexpr std::size_t kChunk = 1 << 15;

const OutputStatus kNothingWritten{OutputStatus::Kind::failed, "nothing was written"};

// The status of the write that just failed.
OutputStatus failure() {
  // Read first, because a later system call could overwrite the thread's last error.
  const DWORD code = GetLastError();
  if (code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED) {
    return {OutputStatus::Kind::reader_gone, {}};
  }
  return {OutputStatus::Kind::failed, system_error_text(code)};
}

OutputStatus write_console(HANDLE handle, std::string_view text) {
  const std::u16string wide = wtf8_to_utf16(text);
  std::u16string_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    // If the unit at index 32767 is a high surrogate and more text follows, 32767 units go out and
    // the pair opens the next call.
    std::size_t count = std::min(rest.size(), kChunk);
    // Keep a surrogate pair within one call.
    if (count < rest.size() && rest[count - 1] >= 0xD800 && rest[count - 1] <= 0xDBFF) --count;
    if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(count), &written, nullptr)) return failure();
    if (written == 0) return kNothingWritten;
    rest.remove_prefix(written);
  }
  return {};
}

OutputStatus write_bytes(HANDLE handle, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min(text.size(), kChunk));
    if (!WriteFile(handle, text.data(), count, &written, nullptr)) return failure();
    // A successful call that took no bytes would otherwise repeat this loop forever.
    if (written == 0) return kNothingWritten;
    text.remove_prefix(written);
  }
  return {};
}

// A console gets UTF-16 text; a file or pipe gets the UTF-8 bytes.
OutputStatus write_standard(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE) return failure();
  if (handle == nullptr) return {OutputStatus::Kind::failed, "no standard handle"};
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) ? write_console(handle, text) : write_bytes(handle, text);
}

}  // namespace

OutputStatus write_standard_output(std::string_view text) { return write_standard(STD_OUTPUT_HANDLE, text); }
OutputStatus write_standard_error(std::string_view text) { return write_standard(STD_ERROR_HANDLE, text); }

}  // namespace platform
