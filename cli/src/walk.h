#pragma once
// One depth-first walk of a folder tree: totals of the whole tree, nodes
// down to the detail depth, rule marks and the green list.

#include <cstdint>
#include <string_view>
#include <vector>

#include "green_list.h"
#include "node.h"
#include "platform/listing/folder_entries.h"
#include "rules/rule_engine.h"

namespace zov_cli {

// Walks folder `path` (native bytes) at depth `depth`: its entries are kept
// in the tree while a folder's depth is not 0, and each level below has one
// less. Folders whose listing cannot be opened, or that hold entries that
// could not be examined, add to `denied`. A file with several names counts
// at the first one met. Runs without recursion, with one listing at a time
// and memory that grows with the depth, not with the length of its paths.
Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens, platform::FolderWalk& folders);
// The same through the system's folders.
Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens);

}  // namespace zov_cli
