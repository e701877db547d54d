#pragma once
// The self-contained HTML report: summary, top-level folders, largest
// folders; its labels in two languages and the escaping of its text.

#include <string>
#include <string_view>
#include <vector>

#include "report/scan_figures.h"

namespace report {

inline constexpr std::string_view kReportStylesheet =
    "body{font-family:'Segoe UI',system-ui,sans-serif;margin:32px;color:#1a1a1a;background:#fff}h1{font-size:20px}"
    "h2{font-size:15px;margin:24px 0 8px;border-bottom:1px solid #ddd;padding-bottom:4px}"
    "table{border-collapse:collapse;width:100%;font-size:13px}td,th{border:1px solid #ddd;padding:4px 8px;"
    "text-align:left}th{background:#f5f5f5}.num{text-align:right;white-space:nowrap}.warn{color:#b45309}";

// The whole document, labelled in English for `lang` "en" and in Chinese
// otherwise, stamped with the current local time.
std::string build_html(const RootSummary& summary, const std::vector<DirRow>& largest, std::string_view lang);

// Text made safe to stand in HTML markup: "&" to "&amp;", "<" to "&lt;",
// ">" to "&gt;", the double quote to "&quot;"; every other character, the
// apostrophe included, unchanged. Bytes that are not UTF-8 become U+FFFD
// (platform::to_valid_utf8), so the document stays UTF-8.
std::string html_esc(std::string_view text);
void append_html_esc(std::string& out, std::string_view text);

// The two label sets of the HTML report.
struct HtmlLabels {
  std::string_view title;
  std::string_view generated;
  std::string_view summary;
  std::string_view top_level;
  std::string_view largest_template;  // "{}" takes the number of rows
  std::string_view path;
  std::string_view size;
  std::string_view files;
  std::string_view dirs;
  std::string_view status;
  std::string_view scanned_root;
  std::string_view total_size;
  std::string_view directories;
  std::string_view denied_directories;
  std::string_view timed_out_directories;
  std::string_view status_denied;
  std::string_view status_timed_out;
  std::string_view status_in_progress;
};

// English for exactly "en", Chinese for any other text.
const HtmlLabels& labels_for(std::string_view lang);

// Denied, else timed out, else empty when listed, else in progress.
std::string_view status_text(const DirRow& row, const HtmlLabels& labels);

}  // namespace report
