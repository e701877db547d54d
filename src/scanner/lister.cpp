/*
 * Drives one directory search from its first entry to its end, turning raw entries into briefs for
 * a callback, and reduces finished listings to file rows. enum_dir opens a search by path and
 * collects the briefs, while a caller with a search of its own goes straight to visit_search.
 * Cancelling or running out of time ends the loop early, and entries handed over before that are
 * not taken back.
 */
#include "scanner/lister.h"

#include <algorithm>
#include <numeric>

#include "platform/files/paths.h"
#include "platform/text/error_codes.h"

namespace scanner {
namespace {

namespace code = platform::error_code;

bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

// Moves the name out of the entry, so the dot test has to come first. Folders get size 0, and a
// file with the reparse attribute still counts as a plain file.
ChildBrief brief_of(platform::FoundEntry& entry) {
  ChildBrief brief;
  brief.name = std::move(entry.name);
  brief.is_dir = (entry.attributes & platform::kAttrDirectory) != 0;
  brief.size = brief.is_dir ? 0 : entry.size;
  brief.is_reparse = brief.is_dir && (entry.attributes & platform::kAttrReparsePoint) != 0;
  return brief;
}

}  // namespace

ListingSystem system_listing() {
  // The system's search lives for the whole process: nothing to own.
  std::shared_ptr<platform::DirSearchApi> search(std::shared_ptr<void>(), &platform::system_dir_search());
  return {std::move(search), [] { return std::chrono::steady_clock::now(); }};
}

bool is_denied_code(std::uint32_t error) { return error != code::kSuccess && error != code::kFileNotFound; }

DirListing enum_dir(std::string_view path, const std::atomic<bool>& cancel) {
  return enum_dir(path, cancel, system_listing());
}

ListingFlags visit_search(platform::DirSearch* search, std::uint32_t open_error, platform::FoundEntry& first,
                          std::chrono::steady_clock::time_point started, const std::atomic<bool>& cancel,
                          const ListingSystem& system, const EntryVisit& visit) {
  ListingFlags flags;
  if (search == nullptr) {
    flags.denied = is_denied_code(open_error);
    return flags;
  }
  platform::FoundEntry& entry = first;
  std::size_t collected = 0;
  for (;;) {
    if (!is_dot_entry(entry.name)) {
      visit(brief_of(entry), entry.hard_link);
      ++collected;
    }
    std::uint32_t error = 0;
    // Running out of entries is the normal end; another error marks the listing denied, though the
    // entries already visited stand.
    if (!search->next(entry, error)) {
      flags.denied = error != code::kSuccess && error != code::kNoMoreFiles;
      break;
    }
    // Checked at 512, 1024 and so on, and also at 0, while only dot entries have been met. The
    // entry just fetched is dropped unvisited on a stop.
    if (collected % kListingCheckInterval == 0) {
      if (cancel.load()) {
        flags.cancelled = true;
        break;
      }
      if (system.now() - started > kListingTimeLimit) {
        flags.timed_out = true;
        break;
      }
    }
  }
  return flags;
}

DirListing enum_dir(std::string_view path, const std::atomic<bool>& cancel, const ListingSystem& system) {
  DirListing listing;
  // Read before the search starts, so a slow open counts against the time limit.
  const auto started = system.now();
  platform::FoundEntry first;
  const platform::SearchStart start = system.search->first(platform::search_pattern(path), first);
  const ListingFlags flags = visit_search(start.search.get(), start.error, first, started, cancel, system,
                                          [&](ChildBrief&& entry, const std::optional<platform::HardLink>&) {
                                            listing.entries.push_back(std::move(entry));
                                          });
  listing.timed_out = flags.timed_out;
  listing.denied = flags.denied;
  listing.cancelled = flags.cancelled;
  return listing;
}

std::vector<ChildBrief> file_entries(std::vector<ChildBrief> entries) {
  std::erase_if(entries, [](const ChildBrief& entry) { return entry.is_dir && !entry.is_reparse; });
  return entries;
}

FilesPage page_files(std::vector<ChildBrief> entries, std::uint64_t cap) {
  FilesPage page;
  page.files_total = entries.size();
  if (entries.size() <= cap) {
    page.items = std::move(entries);
    return page;
  }
  // With cap 2 and sizes 5, 9, 1, 5 the order becomes 9, 5, 5, 1: the rows are 9, the first 5 and
  // a rest row of 6 bytes, with rest_count 2 and files_total 4. A page can thus hold cap + 1 rows.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ChildBrief& a, const ChildBrief& b) { return a.size > b.size; });
  const auto kept_end = entries.begin() + static_cast<std::ptrdiff_t>(cap);
  page.rest_count = static_cast<std::uint64_t>(entries.end() - kept_end);
  page.rest_bytes = std::accumulate(kept_end, entries.end(), std::uint64_t{0},
                                    [](std::uint64_t sum, const ChildBrief& entry) { return sum + entry.size; });
  entries.erase(kept_end, entries.end());
  entries.push_back(ChildBrief{std::string(kMoreRowName), page.rest_bytes, false, false});
  page.items = std::move(entries);
  return page;
}

}  // namespace scanner
