#pragma once
// The tree of the latest scan, asked for by epoch.

#include <cstdint>
#include <memory>

#include "commands/states.h"
#include "scanner/scan_tree.h"
#include "shell/result.h"

namespace commands {

// The latest tree when it belongs to the scan of `epoch`; otherwise
// "尚无扫描树（未开始扫描）" or "代次不匹配: 请求 {epoch} 当前 {latest}".
// The caller holds `tree_state.mutex`.
shell::Result<std::shared_ptr<scanner::SharedTree>> latest_tree_of_epoch(const TreeState& tree_state,
                                                                         std::uint64_t epoch);

}  // namespace commands
