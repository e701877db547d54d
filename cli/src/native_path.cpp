/*
 * Gives the walk its path forms: bytes to list, text to show, and a name for the root folder.
 * listing_path and root_name choose between the Windows and POSIX functions by one compile-time
 * constant, and native_text passes it on to the conversion. Root names come from the raw bytes
 * first, cut to their last component, and only that piece becomes text.
 */
#include "native_path.h"

#include "platform/files/paths.h"
#include "platform/text/text.h"

namespace zov_cli {
namespace {

constexpr bool kWindowsPaths = platform::kSeparator == '\\';

// Without a branch per byte, so that it runs on many bytes at once.
bool is_ascii(std::string_view bytes) {
  // The OR keeps the top bit of every byte seen, so the result stays below 0x80 exactly when all
  // bytes are ASCII; empty input counts as ASCII.
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

std::string_view last_component(std::string_view rest, char separator) {
  while (!rest.empty() && rest.back() == separator) rest.remove_suffix(1);
  const std::size_t last = rest.rfind(separator);
  return last == std::string_view::npos ? rest : rest.substr(last + 1);
}

// Length of the root of a Windows path without its long-path prefix:
// "UNC\server\share", "C:" or nothing.
std::size_t windows_root_length(std::string_view path) {
  // For `UNC\server\share\dir`, server_end is 10 and share_end 16, which leaves `\dir`. Without a
  // folder after the share, the whole path is root and the name comes out empty.
  if (path.starts_with("UNC\\")) {
    const std::size_t server_end = path.find('\\', 4);
    if (server_end == std::string_view::npos) return path.size();
    const std::size_t share_end = path.find('\\', server_end + 1);
    return share_end == std::string_view::npos ? path.size() : share_end;
  }
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

}  // namespace

std::string wtf8_text(std::string_view bytes) { return platform::to_valid_utf8(bytes, true); }

std::string native_text(std::string_view bytes) {
  // Most names are ASCII, which both forms keep as it is.
  if (is_ascii(bytes)) return std::string(bytes);
  return platform::to_valid_utf8(bytes, kWindowsPaths);
}

std::string display_path(std::string_view path) {
  if (path.starts_with(kLongPathPrefix)) path.remove_prefix(kLongPathPrefix.size());
  return native_text(path);
}

std::string windows_listing_path(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  std::string listed;
  // A path that already has the prefix must not get a second one.
  if (!path.starts_with(kLongPathPrefix)) listed.append(kLongPathPrefix);
  listed.append(path);
  return listed;
}

std::string listing_path(std::string_view path) {
  return kWindowsPaths ? windows_listing_path(path) : platform::posix_search_pattern(path);
}

std::string windows_root_name(std::string_view path) {
  // The prefix goes first, because windows_root_length recognises a root only at the very start.
  if (path.starts_with(kLongPathPrefix)) path.remove_prefix(kLongPathPrefix.size());
  return wtf8_text(last_component(path.substr(windows_root_length(path)), '\\'));
}

std::string posix_root_name(std::string_view path) { return platform::to_valid_utf8(last_component(path, '/')); }

std::string root_name(std::string_view path) { return kWindowsPaths ? windows_root_name(path) : posix_root_name(path); }

}  // namespace zov_cli
