/*
 * Collects what the callback of read_folder_entries receives into a map, so that tests can look
 * entries up by name.
 */
#pragma once
// One folder's entries as read_folder_entries hands them out, keyed by name.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/listing/folder_entries.h"

namespace test_support {

struct FolderListing {
  platform::FolderRead read = platform::FolderRead::refused;
  bool opened = false;
  std::map<std::string, platform::EntryInfo> entries;
  // Counts calls, so it exceeds entries.size() when a name is handed out twice.
  std::size_t visits = 0;
};

inline FolderListing list_folder(const std::string& dir) {
  FolderListing listing;
  listing.read = platform::read_folder_entries(dir, [&listing](std::string_view name, const platform::EntryInfo& info) {
    listing.entries[std::string(name)] = info;
    ++listing.visits;
  });
  // A read that is not refused counts as opened, even if it is not complete.
  listing.opened = listing.read != platform::FolderRead::refused;
  return listing;
}

}  // namespace test_support
