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
  Json json{{"name", node.name}, {"path", node.path}, {"bytes", node.bytes}, {"files", node.files}, {"dirs", node.dirs}};
  if (node.mark) json["mark"] = mark_json(*node.mark);
  if (!node.children.empty()) {
    Json children = Json::array();
    for (const Node& child : node.children) children.push_back(node_json(child));
    json["children"] = std::move(children);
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
