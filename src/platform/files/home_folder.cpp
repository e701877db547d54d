/*
 * Replaces a leading "~" by plain text work, without looking at the disk; "~name" is left as it
 * is.
 */
#include "platform/files/home_folder.h"

namespace platform {

std::string expand_home_with(const std::string& path, const char* home) {
  const bool from_home = path == "~" || path.starts_with("~/");
  if (!from_home || home == nullptr || home[0] == '\0') return path;
  std::string expanded = home;
  while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
  // With home "/", "~/a" becomes "/a" and not "//a".
  if (expanded == "/" && path.size() > 1) expanded.clear();
  return expanded + path.substr(1);
}

}  // namespace platform
