/*
 * Asks the system about a path, copying the view first because the calls need a terminated string.
 */
#include "platform/files/final_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace platform {

bool metadata_readable(std::string_view path) {
  struct stat status;
  return ::stat(std::string(path).c_str(), &status) == 0;
}

std::optional<std::string> final_path(std::string_view path) {
  // Given a null buffer, realpath allocates the result with malloc, so free must release it.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(std::string(path).c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace platform
