#include "platform/folder_entries.h"

#include "platform/dir_search.h"
#include "platform/paths.h"

namespace platform {

// Folder reparse points here are links to folders and mount points, both
// name surrogates.
bool read_folder_entries(std::string_view dir, std::vector<FolderEntry>& entries) {
  FoundEntry found;
  SearchStart start = system_dir_search().first(posix_search_pattern(dir), found);
  if (!start.search) return false;
  std::uint32_t error = 0;
  do {
    if (found.name == "." || found.name == "..") continue;
    const bool reparse = (found.attributes & kAttrReparsePoint) != 0;
    entries.push_back({std::move(found.name), found.attributes, found.size, reparse ? kReparseTagSymlink : 0});
  } while (start.search->next(found, error));
  return true;
}

}  // namespace platform
