#pragma once
// Single calls on files named by UTF-8 path text (WTF-8 on Windows).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Removes the file `path`; false when it cannot (missing, a folder, in use, denied).
bool remove_file(const char* path);

// Opens `path` for appending (creating it when missing), writes `bytes` and
// closes it. Async-signal-safe on POSIX, so crash handlers may use it.
bool append_to_file(const char* path, std::string_view bytes);

// The bytes of `file` when it is a regular file (links followed) of at most
// `max_bytes`; none for anything else (missing, a folder, a pipe, a device,
// larger, unreadable). Never waits for a writer or reads without end.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

}  // namespace platform
