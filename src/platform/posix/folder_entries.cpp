#include "platform/folder_entries.h"

#include "platform/dir_search.h"
#include "platform/paths.h"

namespace platform {

// Folder reparse points here are links to folders and mount points, both
// name surrogates.
bool read_folder_entries(std::string_view dir, const FolderEntryVisitor& visit) {
  FoundEntry found;
  SearchStart start = system_dir_search().first(posix_search_pattern(dir), found);
  if (!start.search) return false;
  FolderEntry entry;
  std::uint32_t error = 0;
  do {
    if (found.name == "." || found.name == "..") continue;
    entry.name.swap(found.name);
    entry.attributes = found.attributes;
    entry.size = found.size;
    entry.reparse_tag = (found.attributes & kAttrReparsePoint) != 0 ? kReparseTagSymlink : 0;
    visit(entry);
  } while (start.search->next(found, error));
  return true;
}

}  // namespace platform
