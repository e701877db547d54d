#pragma once
// Whole listings of one folder at a time, with each entry's reparse tag.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Set in the tag of links and junctions (name surrogates).
inline constexpr std::uint32_t kReparseTagNameSurrogate = 0x20000000;
inline constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003;
inline constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;

struct FolderEntry {
  std::string name;  // bytes as in FoundEntry::name
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::uint32_t reparse_tag = 0;  // 0 unless the entry is a reparse point
};

// The reparse tag a find result carries for an entry: its reserved field
// when the entry is a reparse point, otherwise 0.
std::uint32_t listed_reparse_tag(std::uint32_t attributes, std::uint32_t reserved);

// Called once per entry; may take the entry's name.
using FolderEntryVisitor = std::function<void(FolderEntry& entry)>;

// Reads the whole listing of folder `dir` and hands each entry ("." and ".."
// left out) to `visit` in listing order. False when the listing cannot be
// opened; an error after the first entry ends the listing there.
bool read_folder_entries(std::string_view dir, const FolderEntryVisitor& visit);

}  // namespace platform
