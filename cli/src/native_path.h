#pragma once
// Path forms of the walk: the native bytes it lists (WTF-8 on Windows, raw
// bytes on POSIX) and the text it shows. The Windows and POSIX forms are
// pure and built on every target.

#include <string>
#include <string_view>

namespace zov_cli {

inline constexpr std::string_view kLongPathPrefix = R"(\\?\)";

// Valid UTF-8 text of WTF-8 bytes: each unpaired surrogate becomes U+FFFD.
std::string wtf8_text(std::string_view bytes);
// Valid UTF-8 text of this platform's path bytes.
std::string native_text(std::string_view bytes);

// The path as text without the long-path prefix.
std::string display_path(std::string_view path);

// The folder path the walk lists and joins entry names to: trailing
// separators removed; on Windows with the long-path prefix in front.
std::string windows_listing_path(std::string_view path);
std::string listing_path(std::string_view path);

// The last component of a resolved path as text, empty for a root
// ("C:\", "\\?\UNC\server\share", "/").
std::string windows_root_name(std::string_view path);
std::string posix_root_name(std::string_view path);
std::string root_name(std::string_view path);

}  // namespace zov_cli
