/*
 * Builds the report as one string. build_html picks the label set, then the add_ functions append
 * head, summary, top-level table and largest table in page order to one shared HtmlText. add_head
 * leaves the body element open, and build_html closes it at the end. Both tables share the same
 * column heads and row cells, so their columns stay in step.
 */
#include "report/html.h"

#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "platform/text/text.h"
#include "report/report_time.h"

namespace report {
namespace {

std::string_view entity_of(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
  }
}

// Designated initialisers have to keep the order in which HtmlLabels declares its fields.
constexpr HtmlLabels kEnglish{
    .title = "Vorntide Scan Report",
    .generated = "Generated",
    .summary = "Summary",
    .top_level = "Top-level usage",
    .largest_template = "Top {} directories",
    .path = "Path",
    .size = "Size",
    .files = "Files",
    .dirs = "Dirs",
    .status = "Status",
    .scanned_root = "Scanned root",
    .total_size = "Total size",
    .directories = "Directories visited",
    .denied_directories = "Denied directories",
    .timed_out_directories = "Timed-out directories",
    .status_denied = "\u26a0 denied",
    .status_timed_out = "\u26a0 timed out",
    .status_in_progress = "\u2026 in progress",
};

constexpr HtmlLabels kChinese{
    .title = "Vorntide 扫描报告",
    .generated = "生成时间",
    .summary = "概要",
    .top_level = "顶层占用",
    .largest_template = "Top {} 目录",
    .path = "路径",
    .size = "大小",
    .files = "文件数",
    .dirs = "目录数",
    .status = "状态",
    .scanned_root = "扫描根",
    .total_size = "总占用",
    .directories = "遍历目录",
    .denied_directories = "无权限目录",
    .timed_out_directories = "超时目录",
    .status_denied = "\u26a0 无权限",
    .status_timed_out = "\u26a0 超时",
    .status_in_progress = "\u2026 进行中",
};

constexpr std::size_t kBaseRoom = 16384;
// A starting size, not a limit: 20 largest rows reserve 16384 + 2560 = 18944 bytes, and the string
// grows past that when needed.
constexpr std::size_t kRoomPerRow = 128;

// The page under construction. add and add_raw insert text as it stands, so text that may hold
// markup characters needs html_esc or add_escaped.
class HtmlText {
 public:
  explicit HtmlText(std::size_t room) { text_.reserve(room); }

  template <typename... Args>
  void add(fmt::format_string<Args...> pattern, Args&&... args) {
    fmt::format_to(std::back_inserter(text_), pattern, std::forward<Args>(args)...);
  }
  void add_escaped(std::string_view text) { append_html_esc(text_, text); }
  void add_raw(std::string_view text) { text_.append(text); }

  // Moves the string out, so the object is finished with after this call.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

void add_head(HtmlText& html, const HtmlLabels& labels) {
  // The stylesheet goes in as an argument because its braces would be read as placeholders in the
  // pattern.
  html.add("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>{}</title><style>{}</style></head><body>",
           html_esc(labels.title), kReportStylesheet);
  // The clock is read while the page is built; when clock_text gives nothing, the time stays
  // blank.
  html.add("<h1>{}</h1><p>{}: {}</p>", html_esc(labels.title), html_esc(labels.generated),
           clock_text(local_now()).value_or(""));
}

void add_summary_row(HtmlText& html, std::string_view label, std::string_view value) {
  html.add("<tr><td>{}</td><td class=\"num\">{}</td></tr>", html_esc(label), html_esc(value));
}

void add_summary(HtmlText& html, const RootSummary& summary, const HtmlLabels& labels) {
  html.add("<h2>{}</h2><table>", html_esc(labels.summary));
  add_summary_row(html, labels.scanned_root, summary.root);
  add_summary_row(html, labels.total_size, platform::human_bytes(summary.bytes));
  add_summary_row(html, labels.files, fmt::format_int(summary.files).str());
  add_summary_row(html, labels.dirs, fmt::format_int(summary.dirs).str());
  add_summary_row(html, labels.directories, fmt::format_int(summary.dir_count).str());
  // Rows for denied and timed-out folders appear only when there are some.
  if (summary.denied_count != 0) {
    add_summary_row(html, labels.denied_directories, fmt::format_int(summary.denied_count).str());
  }
  if (summary.timed_out_count != 0) {
    add_summary_row(html, labels.timed_out_directories, fmt::format_int(summary.timed_out_count).str());
  }
  html.add_raw("</table>");
}

// The header cells after the first: path, then size, files, dirs and status.
void add_column_heads(HtmlText& html, const HtmlLabels& labels) {
  html.add("<th>{}</th><th class=\"num\">{}</th><th class=\"num\">{}</th><th class=\"num\">{}</th><th>{}</th></tr>",
           labels.path, html_esc(labels.size), html_esc(labels.files), html_esc(labels.dirs), html_esc(labels.status));
}

// The cells from the path on: path, size, files, dirs, status.
void add_row_cells(HtmlText& html, const DirRow& row, const HtmlLabels& labels) {
  html.add_raw("<td>");
  html.add_escaped(row.path);
  html.add("</td><td class=\"num\">{}</td><td class=\"num\">{}</td><td class=\"num\">{}</td><td class=\"warn\">",
           platform::human_bytes(row.bytes), row.files, row.dirs);
  html.add_escaped(status_text(row, labels));
  html.add_raw("</td></tr>");
}

void add_top_level(HtmlText& html, const RootSummary& summary, const HtmlLabels& labels) {
  // The row opened here is closed by add_column_heads.
  html.add("<h2>{}</h2><table><tr>", html_esc(labels.top_level));
  add_column_heads(html, labels);
  for (const DirRow& row : summary.children) {
    html.add_raw("<tr>");
    add_row_cells(html, row, labels);
  }
  html.add_raw("</table>");
}

void add_largest(HtmlText& html, const std::vector<DirRow>& largest, const HtmlLabels& labels) {
  // The template depends on the language chosen at run time, so fmt cannot check it at compile
  // time and needs fmt::runtime. The number is that of the rows present: 20 rows give "Top 20
  // directories".
  const std::string heading = fmt::format(fmt::runtime(labels.largest_template), largest.size());
  html.add("<h2>{}</h2><table><tr><th>#</th>", html_esc(heading));
  add_column_heads(html, labels);
  std::size_t number = 0;
  for (const DirRow& row : largest) {
    // Numbers start at 1 and follow the order of the vector; nothing is sorted here.
    html.add("<tr><td>{}</td>", ++number);
    add_row_cells(html, row, labels);
  }
  html.add_raw("</table>");
}

}  // namespace

void append_html_esc(std::string& out, std::string_view text) {
  std::string repaired;
  // repaired has to outlive the loop, because text may now be a view of it.
  text = platform::as_valid_utf8(text, repaired);
  // The search moves forward over the input alone, so the "&" of an entity just written is not
  // escaped again: a<b becomes a&lt;b.
  for (std::size_t special = text.find_first_of("&<>\""); special != std::string_view::npos;
       special = text.find_first_of("&<>\"")) {
    out.append(text.substr(0, special));
    out.append(entity_of(text[special]));
    text.remove_prefix(special + 1);
  }
  out.append(text);
}

std::string html_esc(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  append_html_esc(escaped, text);
  return escaped;
}

const HtmlLabels& labels_for(std::string_view lang) { return lang == "en" ? kEnglish : kChinese; }

// The order decides for a folder with several flags: denied and done at once reads as denied.
std::string_view status_text(const DirRow& row, const HtmlLabels& labels) {
  if (row.denied) return labels.status_denied;
  if (row.timed_out) return labels.status_timed_out;
  if (row.done) return {};
  return labels.status_in_progress;
}

std::string build_html(const RootSummary& summary, const std::vector<DirRow>& largest, std::string_view lang) {
  const HtmlLabels& labels = labels_for(lang);
  HtmlText html(kBaseRoom + kRoomPerRow * largest.size());
  add_head(html, labels);
  add_summary(html, summary, labels);
  add_top_level(html, summary, labels);
  add_largest(html, largest, labels);
  html.add_raw("</body></html>");
  return html.take();
}

}  // namespace report
