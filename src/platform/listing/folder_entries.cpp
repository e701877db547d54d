/*
 * Tests the reparse bit 0x400: attributes 0x410 let `reserved` through, 0x10 give 0.
 */
#include "platform/listing/folder_entries.h"

#include "platform/listing/dir_search.h"

namespace platform {

std::uint32_t listed_reparse_tag(std::uint32_t attributes, std::uint32_t reserved) {
  return (attributes & kAttrReparsePoint) != 0 ? reserved : 0;
}

}  // namespace platform
