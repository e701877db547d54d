/*
 * Replaces the file system in walk tests. A test scripts a folder's entries with add or refuse,
 * and a walk then enters folders through the FolderWalk interface. Entering builds the folder's
 * full path on a stack, and that path is the lookup key, so scripts and walk agree only while both
 * build paths with join_path from the same root. Reads are logged before the lookup, so refused
 * ones show up too.
 */
#pragma once
// Scripted folder listings for walks, keyed by the path the walk lists.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "native_path.h"
#include "platform/files/paths.h"
#include "platform/listing/dir_search.h"
#include "platform/listing/folder_entries.h"
#include "walk.h"

namespace cli_test {

inline constexpr bool kWindows = platform::kSeparator == '\\';
// A walk root in this platform's resolved form.
inline const std::string kRoot = kWindows ? R"(\\?\D:\r)" : "/r";

inline platform::FolderEntry file(std::string name, std::uint64_t size) { return {std::move(name), {0, size, 0}}; }
inline platform::FolderEntry folder(std::string name) { return {std::move(name), {platform::kAttrDirectory, 0, 0}}; }
inline platform::FolderEntry folder_reparse(std::string name, std::uint32_t tag, std::uint64_t size = 0) {
  return {std::move(name), {platform::kAttrDirectory | platform::kAttrReparsePoint, size, tag}};
}

// Keeps the path of the folder entered last and answers by path.
class FakeFolders final : public platform::FolderWalk {
 public:
  // `relative` joined below kRoot with this platform's separator ("" for the root).
  static std::string listed(const std::string& relative) {
    // The root goes through listing_path first, because the keys must equal the strings a walk
    // hands to enter_root.
    const std::string root = zov_cli::listing_path(kRoot);
    return relative.empty() ? root : platform::join_path(root, relative);
  }
  static std::string shown(const std::string& relative) { return zov_cli::display_path(listed(relative)); }

  void add(const std::string& relative, std::vector<platform::FolderEntry> entries) {
    listings_[listed(relative)] = std::move(entries);
  }
  void refuse(const std::string& relative) { listings_[listed(relative)] = std::nullopt; }

  platform::FolderRead enter_root(std::string_view dir, platform::FolderEntryVisitor visit) override {
    // Starting over drops folders left from an earlier walk, but reads_ keeps growing.
    entered_.assign(1, std::string(dir));
    return read(visit);
  }
  platform::FolderRead enter(std::string_view name, const platform::EntryInfo&,
                             platform::FolderEntryVisitor visit) override {
    // The folder is pushed before the outcome is known, so a refused one needs its leave() too. A
    // root must have been entered, as back() needs an element.
    entered_.push_back(platform::join_path(entered_.back(), name));
    return read(visit);
  }
  void leave() override { entered_.pop_back(); }

  const std::vector<std::string>& reads() const { return reads_; }
  // Folders entered and not left.
  std::size_t depth() const { return entered_.size(); }

 private:
  platform::FolderRead read(const platform::FolderEntryVisitor& visit) {
    reads_.push_back(entered_.back());
    const auto found = listings_.find(entered_.back());
    // A path never scripted is refused just like one passed to refuse(); an empty folder needs
    // add() with no entries.
    if (found == listings_.end() || !found->second) return platform::FolderRead::refused;
    for (const platform::FolderEntry& entry : *found->second) visit(entry.name, entry.info);
    return platform::FolderRead::complete;
  }

  std::map<std::string, std::optional<std::vector<platform::FolderEntry>>> listings_;
  std::vector<std::string> reads_;
  std::vector<std::string> entered_;
};

}  // namespace cli_test
