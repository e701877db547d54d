/*
 * Writes a `Report` as JSON piece by piece. `write_json_report` lays out the top-level members and
 * `write_node_members` descends through the tree, both through one `PrettyJson` that fills `piece`
 * and passes it to the sink. `json_report` runs the same path with a sink that appends to a
 * string, so both give the same text.
 */
#include "cli_report.h"
#include "options.h"
#include "pretty_json.h"

namespace zov_cli {
namespace {

void write_mark(PrettyJson& json, const Mark& mark) {
  json.open_object("mark");
  json.member("state", rules::state_name(mark.state));
  json.member("pattern", mark.pattern);
  json.member("source", mark.source);
  json.member("reason", mark.reason);
  json.member("action", mark.action);
  json.close_object();
}

// The node's members; the caller opens and closes its object.
void write_node_members(PrettyJson& json, const Node& node) {
  json.member("name", node.name);
  json.member("path", node.path);
  json.member("bytes", node.bytes);
  json.member("files", node.files);
  json.member("dirs", node.dirs);
  if (node.mark) write_mark(json, *node.mark);
  // A node without children gets no "children" member at all, rather than an empty array.
  if (node.children.empty()) return;
  json.open_array("children");
  for (const Node& child : node.children) {
    json.open_object();
    // Recurses once per level, so the call depth follows the depth of the kept tree.
    write_node_members(json, child);
    json.close_object();
  }
  json.close_array();
}

// Large enough that a piece costs one write, small enough that the report
// never holds its whole text.
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

void write_json_report(const Report& report, const TextSink& sink) {
  std::string piece;
  // Twice the piece size leaves room for the value that carries a piece past its limit.
  piece.reserve(2 * kPieceSize);
  PrettyJson json(piece, sink, kPieceSize);
  json.open_object();
  json.member("tool", "vorntide-cli");
  json.member("version", kVersion);
  json.member("path", report.path);
  json.member("total_bytes", report.total_bytes);
  json.member("files", report.files);
  json.member("dirs", report.dirs);
  json.member("denied", report.denied);
  json.member("elapsed_ms", report.elapsed_ms);
  json.open_object("tree");
  write_node_members(json, report.tree);
  json.close_object();
  json.open_array("greens");
  for (const Node& green : report.greens) {
    json.open_object();
    write_node_members(json, green);
    json.close_object();
  }
  json.close_array();
  json.close_object();
  // Added straight to the buffer after the root object closes, and before the flush that hands
  // over the remainder.
  piece.push_back('\n');
  json.flush();
}

std::string json_report(const Report& report) {
  std::string out;
  write_json_report(report, append_to(out));
  return out;
}

}  // namespace zov_cli
