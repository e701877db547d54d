#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "cli_report.h"
#include "options.h"
#include "platform/text/text.h"

namespace zov_cli {
namespace {

// A control character of a name: its code point and length in UTF-8.
struct Control {
  std::uint32_t code_point;
  std::size_t length;
};

// U+200E, U+200F, U+2028 to U+202E and U+2066 to U+2069: marks, embeddings,
// overrides and isolates that reorder what follows them, and line breaks.
bool is_layout_control(std::uint32_t code_point) {
  return code_point == 0x200E || code_point == 0x200F || (code_point >= 0x2028 && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

// The control character that starts at `i`: C0, DEL, C1 or a layout control.
std::optional<Control> control_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) -> std::uint32_t {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
  };
  const auto continues = [&](std::size_t k) { return byte(k) >= 0x80 && byte(k) <= 0xBF; };
  const std::uint32_t lead = byte(i);
  if (lead < 0x20 || lead == 0x7F) return Control{lead, 1};
  // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
  if (lead == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) return Control{byte(i + 1), 2};
  // U+2000 to U+2FFF, the layout controls among them, begin with E2.
  if (lead == 0xE2 && continues(i + 1) && continues(i + 2)) {
    const std::uint32_t code_point = 0x2000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    if (is_layout_control(code_point)) return Control{code_point, 3};
  }
  return std::nullopt;
}

// `text` with its control characters in an escaped form, so a name can
// neither split a row, nor reorder what the terminal shows, nor send it a
// command: \t, \n and \r, the others as \uxxxx.
std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<Control> control = control_at(text, i);
    if (!control) {
      out.push_back(text[i++]);
      continue;
    }
    switch (control->code_point) {
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", control->code_point);
    }
    i += control->length;
  }
  return out;
}

std::string mark_suffix(const std::shared_ptr<const Mark>& mark) {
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
