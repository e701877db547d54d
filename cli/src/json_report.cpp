#include <nlohmann/json.hpp>

#include "cli_report.h"
#include "options.h"

namespace zov_cli {
namespace {

using Json = nlohmann::ordered_json;

Json mark_json(const Mark& mark) {
  return Json{{"state", rules::state_name(mark.state)},
              {"pattern", mark.pattern},
              {"source", mark.source},
              {"reason", mark.reason},
              {"action", mark.action}};
}

Json node_json(const Node& node) {
  // Built member by member into reserved room: reports hold many nodes.
  Json json = Json::object();
  auto& members = json.get_ref<Json::object_t&>();
  members.reserve(7);
  members.emplace_back("name", node.name);
  members.emplace_back("path", node.path);
  members.emplace_back("bytes", node.bytes);
  members.emplace_back("files", node.files);
  members.emplace_back("dirs", node.dirs);
  if (node.mark) members.emplace_back("mark", mark_json(*node.mark));
  if (!node.children.empty()) {
    Json children = Json::array();
    auto& elements = children.get_ref<Json::array_t&>();
    elements.reserve(node.children.size());
    for (const Node& child : node.children) elements.push_back(node_json(child));
    members.emplace_back("children", std::move(children));
  }
  return json;
}

}  // namespace

std::string json_report(const Report& report) {
  Json greens = Json::array();
  for (const Node& green : report.greens) greens.push_back(node_json(green));
  const Json json{{"tool", "vorntide-cli"},
                  {"version", kVersion},
                  {"path", report.path},
                  {"total_bytes", report.total_bytes},
                  {"files", report.files},
                  {"dirs", report.dirs},
                  {"denied", report.denied},
                  {"elapsed_ms", report.elapsed_ms},
                  {"tree", node_json(report.tree)},
                  {"greens", std::move(greens)}};
  return json.dump(2) + "\n";
}

}  // namespace zov_cli
