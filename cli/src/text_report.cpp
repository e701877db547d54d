#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "cli_report.h"
#include "options.h"
#include "platform/text/text.h"

namespace zov_cli {
namespace {

// `text` with its control characters (C0, DEL and C1) in an escaped form,
// so a name can neither split a row nor send the terminal a command:
// \t, \n and \r, the others as \u00xx.
std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80;
    if (byte >= 0x20 && byte != 0x7F && !c1) {
      out.push_back(text[i]);
    } else if (byte == '\t' || byte == '\n' || byte == '\r') {
      out.append(byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r");
    } else {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", c1 ? static_cast<unsigned char>(text[++i]) : byte);
    }
  }
  return out;
}

std::string mark_suffix(const std::optional<Mark>& mark) {
  if (!mark) return "";
  return fmt::format("  [{} {}]", mark->state == rules::State::red ? "红" : "绿", visible(mark->pattern));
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
    fmt::format_to(line, "{:>3}. {:>10} {:>5.1f}%  {}{}\n", i + 1, platform::human_bytes(child.bytes),
                   static_cast<double>(child.bytes) / total * 100.0, visible(child.name), mark_suffix(child.mark));
  }
}

void append_greens(std::string& out, const Report& report, std::uint64_t top) {
  auto line = std::back_inserter(out);
  fmt::format_to(line, "\n建议清理(绿标,前 {}):\n", top);
  const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>(top, report.greens.size()));
  for (std::size_t i = 0; i < shown; ++i) {
    const Node& green = report.greens[i];
    fmt::format_to(line, "{:>3}. {:>10}  {}\n", i + 1, platform::human_bytes(green.bytes), visible(green.path));
  }
  fmt::format_to(line, "(共 {} 项,完整清单用 --json)\n", report.greens.size());
}

}  // namespace

std::string text_report(const Report& report, std::uint64_t top) {
  std::string out;
  auto line = std::back_inserter(out);
  fmt::format_to(line, "Vorntide CLI v{} — {}\n", kVersion, visible(report.path));
  fmt::format_to(line, "总计 {} ｜ {} 个文件 ｜ {} 个目录 ｜ {} 项拒绝访问 ｜ 扫描 {}ms\n",
                 platform::human_bytes(report.total_bytes), report.files, report.dirs, report.denied,
                 report.elapsed_ms);
  if (!report.tree.children.empty()) append_first_level(out, report, top);
  if (!report.greens.empty()) append_greens(out, report, top);
  out.append("\n只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n");
  return out;
}

}  // namespace zov_cli
