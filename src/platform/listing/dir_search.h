#pragma once
// Directory search in the shape of the Windows find API: a first call that
// opens the search and yields the first entry, then one entry per call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/listing/hard_link.h"

namespace platform {

inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;

struct FoundEntry {
  // Exact bytes of the name: UTF-8 where the system's name is valid, raw
  // bytes on POSIX otherwise, WTF-8 for unpaired surrogates on Windows.
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  // Set for a file with more than one name (where the system tells).
  std::optional<HardLink> hard_link;
};

// Which folder a search lists, for checking a folder opened again.
struct FolderKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderKey&) const = default;
};

// One open search (a find handle); closed when destroyed.
class DirSearch {
 public:
  virtual ~DirSearch() = default;
  // Reads the next entry. On failure returns false and sets `error`
  // (error_code::kNoMoreFiles at the end).
  virtual bool next(FoundEntry& entry, std::uint32_t& error) = 0;
  // The folder searched, where the system tells.
  virtual std::optional<FolderKey> key() const { return std::nullopt; }
};

struct SearchStart {
  std::unique_ptr<DirSearch> search;  // null when the search could not start
  std::uint32_t error = 0;
};

class DirSearchApi {
 public:
  virtual ~DirSearchApi() = default;
  // Opens a search for `pattern` and reads its first entry into `entry`.
  virtual SearchStart first(const std::string& pattern, FoundEntry& entry) = 0;

  // Whether first_below can open folders relative to an open search.
  virtual bool searches_below() const { return false; }
  // Opens a search of the folder `relative` (names joined by the separator)
  // below the folder that `base`, a search of this API, lists, and reads its
  // first entry into `entry`. Never follows a link put in place of one of
  // those folders: that fails.
  virtual SearchStart first_below(DirSearch& base, std::string_view relative, FoundEntry& entry);
  // Opens again, as a base for first_below that has read nothing, the folder
  // that holds the folder `child` searches, provided it is still the folder
  // `expected`; at a cost that does not depend on the folders' depth.
  virtual SearchStart parent_of(DirSearch& child, const FolderKey& expected);
};

// The operating system's directory search.
DirSearchApi& system_dir_search();

// How many searches this process may hold open at once.
std::size_t open_search_limit();

}  // namespace platform
