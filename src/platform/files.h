#pragma once
// Single calls on files named by UTF-8 path text (WTF-8 on Windows).

#include <string_view>

namespace platform {

// Removes the file `path`; false when it cannot (missing, a folder, in use, denied).
bool remove_file(const char* path);

// Opens `path` for appending (creating it when missing), writes `bytes` and
// closes it. Async-signal-safe on POSIX, so crash handlers may use it.
bool append_to_file(const char* path, std::string_view bytes);

}  // namespace platform
