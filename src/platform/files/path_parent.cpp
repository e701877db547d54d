/*
 * Finds a parent from the text alone, without touching the disk. Each platform's function measures
 * the root by its own rules and passes that length and its separator test to parent_after_root,
 * which never cuts into the root.
 */
#include "platform/files/path_parent.h"

namespace platform {
namespace {

bool is_windows_separator(char c) { return c == '\\' || c == '/'; }
bool is_posix_separator(char c) { return c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the root: "C:\", "C:", "\\server\share\" or "\".
std::size_t windows_root_length(std::string_view path) {
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && is_windows_separator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && is_windows_separator(path[0]) && is_windows_separator(path[1])) {
    // For "\\server\share\a" the scan starts at 2, passes "server\" to 9 and "share\" to 15, so
    // the share belongs to the root.
    std::size_t end = 2;
    for (int part = 0; part < 2 && end < path.size(); ++part) {
      while (end < path.size() && !is_windows_separator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  return !path.empty() && is_windows_separator(path[0]) ? 1 : 0;
}

std::size_t posix_root_length(std::string_view path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

template <typename IsSeparator>
std::optional<std::string> parent_after_root(std::string_view path, std::size_t root, IsSeparator is_separator) {
  // Cuts trailing separators, then the last name, then the separators before it: "C:\a\b\" with
  // root 3 shrinks to length 6, 5 and 4, giving "C:\a".
  std::size_t end = path.size();
  while (end > root && is_separator(path[end - 1])) --end;
  if (end == root) return std::nullopt;
  while (end > root && !is_separator(path[end - 1])) --end;
  while (end > root && is_separator(path[end - 1])) --end;
  // A relative bare name has root 0 and nothing left before it.
  if (end == 0) return std::nullopt;
  return std::string(path.substr(0, end));
}

}  // namespace

std::optional<std::string> windows_lexical_parent(std::string_view path) {
  return parent_after_root(path, windows_root_length(path), is_windows_separator);
}

std::optional<std::string> posix_lexical_parent(std::string_view path) {
  return parent_after_root(path, posix_root_length(path), is_posix_separator);
}

std::optional<std::string> lexical_parent(std::string_view path) {
#ifdef _WIN32
  return windows_lexical_parent(path);
#else
  return posix_lexical_parent(path);
#endif
}

}  // namespace platform
