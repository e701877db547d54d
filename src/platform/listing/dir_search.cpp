/*
 * Default answers for an API that cannot open folders relative to a search: no search, and
 * kNotSupported.
 */
#include "platform/listing/dir_search.h"

#include "platform/text/error_codes.h"

namespace platform {

SearchStart DirSearchApi::first_below(DirSearch&, std::string_view, FoundEntry&) {
  return {nullptr, error_code::kNotSupported};
}

SearchStart DirSearchApi::parent_of(DirSearch&, const FolderKey&) { return {nullptr, error_code::kNotSupported}; }

}  // namespace platform
