#pragma once
// Whole listings of one folder at a time, with each entry's reparse tag.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/listing/hard_link.h"

namespace platform {

// Set in the tag of links and junctions (name surrogates).
inline constexpr std::uint32_t kReparseTagNameSurrogate = 0x20000000;
inline constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003;
inline constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;

// What a listing tells of one entry besides its name.
struct EntryInfo {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::uint32_t reparse_tag = 0;      // 0 unless the entry is a reparse point
  std::optional<HardLink> hard_link;  // for a file with more than one name, where the system tells
  std::uint64_t file_id = 0;          // its number on its file system where the listing tells, else 0
};

// An entry kept beyond its listing.
struct FolderEntry {
  std::string name;  // bytes as in FoundEntry::name
  EntryInfo info;
};

// The reparse tag a find result carries for an entry: its reserved field
// when the entry is a reparse point, otherwise 0.
std::uint32_t listed_reparse_tag(std::uint32_t attributes, std::uint32_t reserved);

// Called once per entry with its name (bytes as in FoundEntry::name, valid
// during the call only). Refers to a callable that outlives it, without
// copying or allocating.
class FolderEntryVisitor {
 public:
  template <typename Visit>
  requires(!std::same_as<std::remove_cvref_t<Visit>, FolderEntryVisitor> &&
           std::invocable<Visit&, std::string_view, const EntryInfo&>) FolderEntryVisitor(Visit&& visit)
      : callable_(const_cast<void*>(static_cast<const void*>(&visit))),
        call_([](void* callable, std::string_view name, const EntryInfo& info) {
          (*static_cast<std::remove_reference_t<Visit>*>(callable))(name, info);
        }) {}

  void operator()(std::string_view name, const EntryInfo& info) const { call_(callable_, name, info); }

 private:
  void* callable_;
  void (*call_)(void* callable, std::string_view name, const EntryInfo& info);
};

// How the listing of a folder went.
enum class FolderRead {
  complete,
  incomplete,  // entries that could not be examined were left out
  refused,     // the folder could not be opened
  elsewhere,   // a subfolder on another mounted file system: not entered
};

// Reads the whole listing of folder `dir` and hands each entry ("." and ".."
// left out) to `visit` in listing order. An error after the first entry ends
// the listing there.
FolderRead read_folder_entries(std::string_view dir, FolderEntryVisitor visit);

// The folders of one depth-first walk, each listed as it is entered. A
// subfolder is opened relative to its parent and never through a link put in
// its place since the parent was listed. The open folders stay within a fixed
// number: a parent closed on the way down is opened again from its child on
// the way up, provided it is still the same folder, so the cost of a folder
// does not grow with its depth. Where the system runs out of descriptors the
// walk closes folders of its own and tries again.
class FolderWalk {
 public:
  virtual ~FolderWalk() = default;
  // Lists the walk's root `dir` (links in it followed) and enters it.
  virtual FolderRead enter_root(std::string_view dir, FolderEntryVisitor visit) = 0;
  // Lists subfolder `name` of the folder entered last, as that folder's
  // listing described it (`listed`), and enters it, refused or not; one that
  // turns out to lie on another mounted file system is not entered. (The
  // walk's listings only check this for a folder as it is entered.)
  virtual FolderRead enter(std::string_view name, const EntryInfo& listed, FolderEntryVisitor visit) = 0;
  // Leaves the folder entered last.
  virtual void leave() = 0;
};

std::unique_ptr<FolderWalk> system_folder_walk();

}  // namespace platform
