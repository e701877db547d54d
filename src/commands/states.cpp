/*
 * Hands out the latest scan's tree to a caller that names its epoch, as a shared pointer copied
 * under the state's lock.
 */
#include "commands/states.h"

#include <mutex>

#include <fmt/format.h>

namespace commands {

shell::Result<std::shared_ptr<scanner::SharedTree>> latest_tree_of_epoch(TreeState& tree_state, std::uint64_t epoch) {
  std::lock_guard lock(tree_state.mutex);
  if (!tree_state.latest) return shell::Error{"尚无扫描树（未开始扫描）"};
  // Folder indices belong to one tree, so a request from an earlier scan is refused.
  if (tree_state.latest->epoch != epoch) {
    return shell::Error{fmt::format("代次不匹配: 请求 {} 当前 {}", epoch, tree_state.latest->epoch)};
  }
  return tree_state.latest->tree;
}

}  // namespace commands
