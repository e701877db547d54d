#pragma once
// The walked tree as the reports show it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule.h"

namespace zov_cli {

struct Mark {
  rules::State state = rules::State::red;
  std::string pattern;
  std::string_view source;
  std::string reason;
  std::string action;

  bool operator==(const Mark&) const = default;
};

// One mark, shared by the nodes it covers.
std::shared_ptr<const Mark> mark_of(rules::RuleMatch match);

struct Node {
  std::string name;
  std::string path;  // display path
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::shared_ptr<const Mark> mark;  // own match, else the nearest marked folder's above
  std::vector<Node> children;        // kept only within the detail depth
};

// A copy of `node` without its children.
Node without_children(const Node& node);

}  // namespace zov_cli
