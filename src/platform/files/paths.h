#pragma once
// Path text helpers. The Windows forms are pure and built on every target.

#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// Appends to `base` a separator, unless `base` is non-empty and already ends
// with one, then `name`.
void append_path(std::string& base, std::string_view name, char separator);
std::string join_path_with(std::string_view base, std::string_view name, char separator);
std::string join_path(std::string_view base, std::string_view name);

// A bare drive "C:" becomes "C:\"; anything else stays as given.
std::string windows_scan_root(std::string_view path);

// The display form of a scan root on this platform.
std::string scan_root(std::string_view path);

// True for exactly two bytes whose second is a colon ("C:").
bool is_bare_drive(std::string_view path);

// Search pattern for listing `dir` in this platform's form.
std::string search_pattern(std::string_view dir);

// Windows form: trailing backslashes removed, then "C:\*" for a bare drive,
// "\\?\...\*" otherwise. Pure; built on every target.
std::string windows_search_pattern(std::string_view dir);

// POSIX form: the directory itself, trailing slashes removed ("/" stays "/").
std::string posix_search_pattern(std::string_view dir);

}  // namespace platform
