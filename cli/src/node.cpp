/*
 * Packs a rule match into a shared, immutable mark, and copies nodes without their subtree while
 * sharing that mark.
 */
#include "node.h"

namespace zov_cli {

std::shared_ptr<const Mark> mark_of(rules::RuleMatch match) {
  return std::make_shared<const Mark>(
      Mark{match.state, std::move(match.pattern), match.source, std::move(match.reason), std::move(match.action)});
}

Node without_children(const Node& node) {
  return {node.name, node.path, node.bytes, node.files, node.dirs, node.mark, {}};
}

}  // namespace zov_cli
