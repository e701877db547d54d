/*
 * Joins path text and shapes folder paths for display and for listing. The Windows and POSIX rules
 * are separate functions, and scan_root and search_pattern pick one at compile time.
 */
#include "platform/files/paths.h"

namespace platform {

bool is_bare_drive(std::string_view path) { return path.size() == 2 && path[1] == ':'; }

void append_path(std::string& base, std::string_view name, char separator) {
  if (base.empty() || base.back() != separator) base.push_back(separator);
  base.append(name);
}

std::string join_path_with(std::string_view base, std::string_view name, char separator) {
  std::string joined;
  joined.reserve(base.size() + 1 + name.size());
  joined.append(base);
  append_path(joined, name, separator);
  return joined;
}

std::string join_path(std::string_view base, std::string_view name) { return join_path_with(base, name, kSeparator); }

std::string windows_scan_root(std::string_view path) {
  std::string root(path);
  // "C:" alone means the current folder of that drive, "C:\" its root.
  if (is_bare_drive(path)) root.push_back('\\');
  return root;
}

std::string scan_root(std::string_view path) {
#ifdef _WIN32
  return windows_scan_root(path);
#else
  return std::string(path);
#endif
}

std::string windows_search_pattern(std::string_view dir) {
  while (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
  constexpr std::string_view kLongPathPrefix = R"(\\?\)";
  std::string pattern;
  // The prefix lifts the MAX_PATH limit but needs a full path, so a bare drive goes without it.
  // "C:\" is first cut to "C:" and ends as "C:\*"; "C:\a\" ends as "\\?\C:\a\*".
  if (!is_bare_drive(dir) && !dir.starts_with(kLongPathPrefix)) pattern.append(kLongPathPrefix);
  pattern.append(dir);
  pattern.append("\\*");
  return pattern;
}

std::string posix_search_pattern(std::string_view dir) {
  // Noted before the slashes go, since "/" and an empty dir look alike afterwards.
  const bool absolute = dir.starts_with('/');
  while (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  if (dir.empty() && absolute) return "/";
  return std::string(dir);
}

std::string search_pattern(std::string_view dir) {
#ifdef _WIN32
  return windows_search_pattern(dir);
#else
  return posix_search_pattern(dir);
#endif
}

}  // namespace platform
