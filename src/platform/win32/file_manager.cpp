/*
 * Starts Explorer detached, either with an item selected in its folder or on a folder itself, and
 * pairs the program's name with spawn_detached's result.
 */
#include "platform/file_manager.h"

#include "platform/spawn.h"

namespace platform {
namespace {

constexpr const char* kExplorer = "explorer.exe";

}  // namespace

Launch reveal_in_file_manager(const std::string& path) {
  return {kExplorer, spawn_detached(kExplorer, {"/select,", path})};
}

Launch open_in_file_manager(const std::string& folder) { return {kExplorer, spawn_detached(kExplorer, {folder})}; }

}  // namespace platform
