#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "cli_report.h"
#include "options.h"
#include "report/human_bytes.h"

namespace zov_cli {
namespace {

std::string mark_suffix(const std::optional<Mark>& mark) {
  if (!mark) return "";
  return fmt::format("  [{} {}]", mark->state == rules::State::red ? "红" : "绿", mark->pattern);
}

void append_first_level(std::string& out, const Report& report, std::uint64_t top) {
  std::vector<const Node*> children;
  for (const Node& child : report.tree.children) children.push_back(&child);
  std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) { return a->bytes > b->bytes; });
  const double total = static_cast<double>(std::max<std::uint64_t>(report.total_bytes, 1));
  auto line = std::back_inserter(out);
  fmt::format_to(line, "\n一级占用(前 {}):\n", top);
  const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>(top, children.size()));
  for (std::size_t i = 0; i < shown; ++i) {
    const Node& child = *children[i];
    fmt::format_to(line, "{:>3}. {:>10} {:>5.1f}%  {}{}\n", i + 1, report::human_bytes(child.bytes),
                   static_cast<double>(child.bytes) / total * 100.0, child.name, mark_suffix(child.mark));
  }
}

void append_greens(std::string& out, const Report& report, std::uint64_t top) {
  auto line = std::back_inserter(out);
  fmt::format_to(line, "\n建议清理(绿标,前 {}):\n", top);
  const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>(top, report.greens.size()));
  for (std::size_t i = 0; i < shown; ++i) {
    const Node& green = report.greens[i];
    fmt::format_to(line, "{:>3}. {:>10}  {}\n", i + 1, report::human_bytes(green.bytes), green.path);
  }
  fmt::format_to(line, "(共 {} 项,完整清单用 --json)\n", report.greens.size());
}

}  // namespace

std::string text_report(const Report& report, std::uint64_t top) {
  std::string out;
  auto line = std::back_inserter(out);
  fmt::format_to(line, "Vorntide CLI v{} — {}\n", kVersion, report.path);
  fmt::format_to(line, "总计 {} ｜ {} 个文件 ｜ {} 个目录 ｜ {} 项拒绝访问 ｜ 扫描 {}ms\n",
                 report::human_bytes(report.total_bytes), report.files, report.dirs, report.denied, report.elapsed_ms);
  if (!report.tree.children.empty()) append_first_level(out, report, top);
  if (!report.greens.empty()) append_greens(out, report, top);
  out.append("\n只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n");
  return out;
}

}  // namespace zov_cli
