/*
 * Finds the home folder for expand_home_with, which does the replacing. An unset or empty HOME
 * leads to the user database, and no entry there leaves the path unchanged.
 */
#include "platform/files/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace platform {
namespace {

// The home folder of the user database's entry for this user, or none.
std::optional<std::string> database_home() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found null. The entry's strings lie in buffer, so pw_dir
  // is copied before returning.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

std::string expand_home(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return expand_home_with(path, home);
  const std::optional<std::string> database = database_home();
  return expand_home_with(path, database ? database->c_str() : nullptr);
}

}  // namespace platform
