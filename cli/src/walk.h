#pragma once
// One depth-first walk of a folder tree: totals of the whole tree, nodes
// down to the detail depth, rule marks and the green list.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "green_list.h"
#include "node.h"
#include "platform/folder_entries.h"
#include "rules/rule_engine.h"

namespace zov_cli {

// Lists a whole folder, handing out each entry; false when its listing
// cannot be opened.
using FolderReader = std::function<bool(std::string_view dir, platform::FolderEntryVisitor visit)>;

// Walks folder `path` (native bytes) at depth `depth`: its entries are kept
// in the tree while a folder's depth is not 0, and each level below has one
// less. Folders whose listing cannot be opened add to `denied`. Runs without
// recursion, with one listing open at a time.
Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens, const FolderReader& read_folder = platform::read_folder_entries);

}  // namespace zov_cli
