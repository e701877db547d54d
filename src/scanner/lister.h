#pragma once
// Listing one directory under a time limit and a cancel flag, and paging a
// folder's file rows.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listing/dir_search.h"

namespace scanner {

struct ChildBrief {
  std::string name;
  std::uint64_t size = 0;
  bool is_dir = false;
  bool is_reparse = false;
};

struct DirListing {
  std::vector<ChildBrief> entries;
  bool timed_out = false;
  bool denied = false;
  bool cancelled = false;
};

struct FilesPage {
  std::vector<ChildBrief> items;
  std::uint64_t files_total = 0;
  std::uint64_t rest_count = 0;
  std::uint64_t rest_bytes = 0;
};

inline constexpr std::chrono::seconds kListingTimeLimit{15};
inline constexpr std::size_t kListingCheckInterval = 512;
inline constexpr std::string_view kMoreRowName = "__more__";

// What a listing runs against; tests substitute both. Shared, so that a
// scan's threads keep it alive.
struct ListingSystem {
  std::shared_ptr<platform::DirSearchApi> search;
  std::function<std::chrono::steady_clock::time_point()> now;
};

ListingSystem system_listing();

// True for the error codes of a search that could not start that mark its
// listing as denied: every code but the one of a folder without any entry
// (an empty drive root).
bool is_denied_code(std::uint32_t error);

// The flags of one listing; at most one is set.
struct ListingFlags {
  bool timed_out = false;
  bool denied = false;
  bool cancelled = false;
};

// Receives each listed entry in listing order, with the file behind it when
// the entry is a file with several names.
using EntryVisit = std::function<void(ChildBrief&&, const std::optional<platform::HardLink>&)>;

// Lists, as enum_dir does, the folder whose `search` began at `started` with
// the entry `first` (null when it could not start, with `open_error`),
// handing each entry to `visit` instead of collecting them. The search stays
// with the caller: kept open, it lets the caller open the folder's subfolders
// below it.
ListingFlags visit_search(platform::DirSearch* search, std::uint32_t open_error, platform::FoundEntry& first,
                          std::chrono::steady_clock::time_point started, const std::atomic<bool>& cancel,
                          const ListingSystem& system, const EntryVisit& visit);

DirListing enum_dir(std::string_view path, const std::atomic<bool>& cancel);
DirListing enum_dir(std::string_view path, const std::atomic<bool>& cancel, const ListingSystem& system);

// Files and reparse-point folders of a listing, in order.
std::vector<ChildBrief> file_entries(std::vector<ChildBrief> entries);

// All entries when they fit `cap`, else the `cap` largest (stable) and one
// "__more__" entry for the rest.
FilesPage page_files(std::vector<ChildBrief> entries, std::uint64_t cap);

}  // namespace scanner
